#pragma once

#include <QString>

namespace PellarKit::TitleNormalizer {

// Lower-cases the text (full Unicode lower-casing) and keeps only the scalars
// that are neither white space, nor punctuation, nor symbols, so that
// "Terms of Service" and "terms-of-service!" compare equal. Text made only of
// spaces, punctuation and symbols normalises to "".
QString normalize(const QString &text);

} // namespace PellarKit::TitleNormalizer
