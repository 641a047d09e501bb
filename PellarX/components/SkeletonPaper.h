#pragma once

#include <QWidget>

namespace PellarX {

// The placeholder of an article page: a title bar, a meta bar and five text
// lines in a 720-pixel reading column. It appears only late.
class SkeletonPaper final : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonPaper(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SkeletonPaper)
};

} // namespace PellarX
