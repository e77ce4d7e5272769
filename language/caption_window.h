#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace vq {

// A window whose captions can be replaced from a language's caption file.
// Controls are listed in the window's own order; the members of a control
// array share one objectName and follow each other in index order.
class CaptionWindow {
public:
    virtual ~CaptionWindow() = default;

    // The window's name as caption files address it, e.g. "frmDSO".
    virtual QString windowName() const = 0;
    virtual QString windowCaption() const = 0;
    virtual void setWindowCaption(const QString& caption) = 0;
    virtual QList<QObject*> captionControls() const = 0;
};

// Stands for a window that is not built yet: it takes no captions, but a
// caption file is still searched for its section.
class UnbuiltCaptionWindow : public CaptionWindow {
public:
    explicit UnbuiltCaptionWindow(QString name) : name_(std::move(name)) {}

    QString windowName() const override { return name_; }
    QString windowCaption() const override { return QString(); }
    void setWindowCaption(const QString&) override {}
    QList<QObject*> captionControls() const override { return {}; }

private:
    QString name_;
};

}  // namespace vq
