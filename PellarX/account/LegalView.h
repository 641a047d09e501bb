#pragma once

#include <PellarX/look/ContentLanguage.h>

#include <PellarKit/client/LegalDocument.h>
#include <PellarKit/client/LegalKind.h>

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stop_token>

class QLabel;
class QStackedWidget;

namespace PellarX {

class AppModel;

// The window of one legal document, the terms or the privacy policy, loaded
// once from the service and set by the document's own locale: its heading in
// that language when the reader has it, its typography by its language.
class LegalView final : public QWidget {
    Q_OBJECT
public:
    explicit LegalView(AppModel &model, PellarKit::LegalKind kind, QWidget *parent = nullptr);
    ~LegalView() override;
    Q_DISABLE_COPY_MOVE(LegalView)

    PellarKit::LegalKind kind() const { return m_kind; }
    const std::optional<PellarKit::LegalDocument> &document() const { return m_document; }
    bool hasFailure() const { return static_cast<bool>(m_failure); }

    // "Terms" or "Privacy" in the interface language.
    static QString kindTitle(PellarKit::LegalKind kind);
    // The kind title in the document's language when it is an interface
    // language, else in the interface language.
    static QString pageTitle(PellarKit::LegalKind kind, const QString &locale);
    // The locale when it names a content language exactly, else detected.
    static ContentLanguage contentLanguage(const QString &locale, const QString &markdown);

    // Loads again (the problem view's retry).
    void load();

private:
    static QCoro::Task<void> run(QPointer<LegalView> view);
    void sync();
    void showDocument();

    AppModel &m_model;
    PellarKit::LegalKind m_kind;
    std::optional<PellarKit::LegalDocument> m_document;
    std::exception_ptr m_failure;
    std::stop_source m_stop;
    QStackedWidget *m_stack;
    QWidget *m_placeholder;
    QWidget *m_problem = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace PellarX
