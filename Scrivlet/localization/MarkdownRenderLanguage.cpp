/*
 * Builds language values through named factories; custom stores its code just as given, while the
 * others leave the code empty and are told apart by kind alone.
 */
#include "MarkdownRenderLanguage.h"

namespace Scrivlet {

MarkdownRenderLanguage MarkdownRenderLanguage::custom(QString code)
{
    return MarkdownRenderLanguage(Kind::custom, std::move(code));
}

MarkdownRenderLanguage MarkdownRenderLanguage::automatic() { return MarkdownRenderLanguage(Kind::automatic); }

MarkdownRenderLanguage MarkdownRenderLanguage::english() { return MarkdownRenderLanguage(Kind::english); }

MarkdownRenderLanguage MarkdownRenderLanguage::simplifiedChinese()
{
    return MarkdownRenderLanguage(Kind::simplifiedChinese);
}

} // namespace Scrivlet
