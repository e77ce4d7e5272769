#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QDialog;
class QLabel;

namespace vq {

class CommandChannel;

// The queries a settings dialog asks as it opens, with the dialog already on
// the screen: a reply may wait for the rest of a waveform block on the line.
// Until its reply is in, each control a query fills shows what it held (the
// table's values), takes no input and is marked: greyed, "Waiting" beside
// the buttons, and the same word in what assistive tools read of it. OK
// waits for the last reply; Cancel works throughout. Once the dialog has
// closed nothing more is asked, and a reply on its way is read, so the line
// stays in step, and dropped. Every mark goes when this object goes.
class OpeningReplies {
public:
    // `waitingMark` is the dialog's label beside its buttons (none for a
    // dialog that asks nothing); `waiting` the word it shows.
    OpeningReplies(CommandChannel& channel, QDialog& dialog, QAbstractButton& ok, QLabel* waitingMark,
                   QString waiting);
    ~OpeningReplies();
    OpeningReplies(const OpeningReplies&) = delete;
    OpeningReplies& operator=(const OpeningReplies&) = delete;

    // The controls `query`'s reply fills wait for it from now on.
    void await(const QString& query, const QList<QWidget*>& controls);
    // The reply of `query`, its controls' marks gone; none when the dialog
    // closed before it could be asked or before its reply came.
    std::optional<QString> ask(const QString& query);
    // The dialog is still on the screen.
    bool dialogOpen() const;
    // Every reply is in (or no more will be asked): the marks go and OK may be pressed.
    void finish();

private:
    struct Marked {
        QPointer<QWidget> widget;
        QString description;  // what assistive tools read of it before
        bool disabled;        // whether the mark disabled it
    };
    void mark(QWidget* control);
    void unmark(const QString& query);
    void showMark();

    CommandChannel& channel_;
    QPointer<QDialog> dialog_;
    QPointer<QAbstractButton> ok_;
    QPointer<QLabel> waitingMark_;
    QString waiting_;
    std::map<QString, std::vector<Marked>> marked_;
    // Input during the wait: the focus is then where the user put it.
    bool userActed_ = false;
    QPointer<QObject> inputWatch_;
    bool finished_ = false;
};

// The label beside a dialog's buttons that says "Waiting" while replies are awaited.
QLabel* waitingMarkLabel(QWidget* dialog);

}  // namespace vq
