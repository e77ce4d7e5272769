/*
 * Holds test controls of different types behind the CaptionWindow interface, so that caption code
 * can run without a real form. add() makes a control, gives it its name and caption and keeps it
 * in two parallel lists: one owns the controls, the other is handed out by captionControls() in
 * the order of the add() calls.
 */
#pragma once

#include "language/caption_window.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// A window of controls made up for a test; it owns them and lists them in
// the order they were added.
class FakeWindow : public vq::CaptionWindow {
public:
    FakeWindow(QString name, QString caption) : name_(std::move(name)), caption_(std::move(caption)) {}

    template <typename Control>
    Control* add(const QString& name, const QString& caption = QString()) {
        auto control = std::make_unique<Control>();
        control->setObjectName(name);
        // Null means no caption given; an empty caption is still set.
        if (!caption.isNull()) setText(control.get(), caption);
        Control* raw = control.get();
        controls_.append(raw);
        owned_.push_back(std::move(control));
        return raw;
    }

    QString windowName() const override { return name_; }
    QString windowCaption() const override { return caption_; }
    void setWindowCaption(const QString& caption) override { caption_ = caption; }
    QList<QObject*> captionControls() const override { return controls_; }

private:
    template <typename Control>
    static void setText(Control* control, const QString& caption) {
        // Chosen by type at compile time: a QLabel takes setText, a QGroupBox setTitle, a type
        // with neither a property.
        if constexpr (requires { control->setText(caption); })
            control->setText(caption);
        else if constexpr (requires { control->setTitle(caption); })
            control->setTitle(caption);
        else
            control->setProperty("caption", caption);
    }

    QString name_;
    QString caption_;
    std::vector<std::unique_ptr<QObject>> owned_;
    QList<QObject*> controls_;
};
