#pragma once

#include "MarkdownRenderLanguage.h"

#include <QString>
#include <QStringList>

#include <optional>

// The renderer's own texts: the code-block copy button and its feedback, the
// stand-in for a diagram that failed to draw, the reasoning headings, the
// buttons of a chat message and the image preview's menu. Each comes from the renderer's tables
// (":/scrivlet/i18n/render.<code>.json") in the chosen language, then from
// the English table, then from the English text built in here. Any thread
// may call any of these.
namespace Scrivlet::MarkdownRenderLocalization {

QString messageCopy();
QString messageCopied();
QString messageRetry();
QString messageEdit();
QString reasoningThinking();
QString reasoningCompleted();
// Keeps its "{seconds}" placeholder: the page puts the number in.
QString reasoningDuration();
QString codeCopy();
QString codeCopied();
QString codeCopyFailed();
QString diagramFailed();
// The image preview window's sharing menu and its states.
QString previewShare();
QString previewCopyImage();
QString previewSaveImage();
QString previewLoading();
QString previewLoadFailed();
QString previewSaveFailed();

// automatic() until the host sets another. Texts handed out earlier keep
// their language; only later lookups see a change.
MarkdownRenderLanguage language();
void setLanguage(const MarkdownRenderLanguage &language);

// The codes the renderer has tables for, without "Base", in ascending order.
QStringList availableLanguages();

// The available code that best matches the earliest preference that can be
// matched: the same code first, then the same language with another script
// or region (zh-TW finds zh-Hant, de-CH finds de). Nothing when no
// preference matches.
std::optional<QString> preferredLocalization(const QStringList &available, const QStringList &preferences);

// Where the tables lie unless a test says otherwise.
QString defaultTableFolder();
// Reads tables from folder from now on, with the language back at
// automatic(). Only for tests that bring their own tables.
void resetForTesting(const QString &tableFolder);

} // namespace Scrivlet::MarkdownRenderLocalization
