#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vq {

// The graph's enlarged view in a managed layout: the controls beside and
// below the graph hide, so the layout gives the graph their room at any
// window size, and show again on the way back. Nothing is measured or
// stored but which of them were shown, so the layout alone puts everything
// back where it was.
class EnlargedView : public QObject {
    Q_OBJECT

public:
    // `beside` are the controls (or panels of them) that make way for the
    // graph; `reserved` keep a row while hidden (the "Waiting" label), which
    // the enlarged view gives to the graph too, leaving their visibility alone.
    explicit EnlargedView(QList<QWidget*> beside, QList<QWidget*> reserved = {}, QObject* parent = nullptr);

    bool isEnlarged() const { return enlarged_; }
    void toggle();
    void enlarge();
    void restore();

signals:
    void toggled(bool enlarged);

private:
    QList<QPointer<QWidget>> beside_;
    QList<QPointer<QWidget>> hidden_;  // those the enlarged view hid, shown again by restore()
    QList<QPointer<QWidget>> reserved_;
    bool enlarged_ = false;
};

}  // namespace vq
