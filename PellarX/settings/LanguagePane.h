#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

namespace PellarX {

class FormSection;

// The language tab: automatic (named after the language it gives now) or
// one of the eight interface languages by its own name. Choosing stores the
// choice and has it applied at once.
class LanguagePane final : public QWidget {
    Q_OBJECT
public:
    using Apply = std::function<void(const QString &)>;

    LanguagePane(Apply apply, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LanguagePane)

    // The automatic entry's text for a list of preferred languages.
    static QString automaticText(const QStringList &preferred);
    // The stored choice ("system" when nothing is stored).
    static QString storedChoice();

    QComboBox *picker() const { return m_picker; }

private:
    void sync();

    Apply m_apply;
    bool m_syncing = false;
    FormSection *m_section;
    QLabel *m_title;
    QComboBox *m_picker;
};

} // namespace PellarX
