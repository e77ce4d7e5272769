#pragma once

#include <QWidget>

namespace vq {

// A two-state "Lock" toggle. A click or the space key flips it and reports
// toggled; setting it from code changes only its look.
class LockSwitch : public QWidget {
    Q_OBJECT
    // Exposed as "caption" so that caption files can rename it like any control.
    Q_PROPERTY(QString caption READ text WRITE setText)

public:
    explicit LockSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QString text() const { return text_; }
    void setText(const QString& text);

    // Flips the switch as a click does, reporting toggled.
    void click() { flip(); }

    QSize sizeHint() const override;

signals:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void flip();
    void tellAssistiveTools();

    bool on_ = false;
    bool pressed_ = false;
    QString text_ = QStringLiteral("Lock");
};

}  // namespace vq
