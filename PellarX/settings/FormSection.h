#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace PellarX {

// One group of a settings form: an optional header above a card that holds
// the rows, and an optional footer note below it.
class FormSection final : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FormSection)

    void setHeader(const QString &text);
    void setFooter(const QString &text);
    // Rows are stacked in the card, 10 pixels apart.
    void addRow(QWidget *row);
    void addRow(QLayout *row);
    // Removes and deletes every row.
    void clearRows();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();

    QLabel *m_header;
    QWidget *m_card;
    QVBoxLayout *m_rows;
    QLabel *m_footer;
};

} // namespace PellarX
