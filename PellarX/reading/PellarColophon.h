#pragma once

#include "GetTheApp.h"

#include <PellarKit/articles/XPellarEntry.h>

#include <QWidget>

class QPushButton;
class QLabel;

namespace PellarX {

class AppModel;

// The panel under an article that introduces the platform's notes
// application, with a button that gets it.
class PellarColophon final : public QWidget {
    Q_OBJECT

public:
    explicit PellarColophon(AppModel &model, PellarKit::XPellarEntry entry, QWidget *parent = nullptr,
                            GetTheApp::Desktop desktop = GetTheApp::Desktop::standard());
    Q_DISABLE_COPY_MOVE(PellarColophon)

    bool isOpening() const { return m_opening; }
    QPushButton &button() const { return *m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void recolour();
    void get();

    AppModel &m_model;
    PellarKit::XPellarEntry m_entry;
    GetTheApp::Desktop m_desktop;
    bool m_opening = false;
    QLabel *m_title;
    QLabel *m_body;
    QPushButton *m_button;
};

} // namespace PellarX
