#pragma once

#include <QWidget>

namespace PellarX {

class AppModel;
class FormSection;

// The hidden-authors tab: the model's blocked list, each author with a
// button that shows them again through the model.
class HiddenAuthorsPane final : public QWidget {
    Q_OBJECT
public:
    explicit HiddenAuthorsPane(AppModel &model, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(HiddenAuthorsPane)

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    AppModel &m_model;
    FormSection *m_section;
};

} // namespace PellarX
