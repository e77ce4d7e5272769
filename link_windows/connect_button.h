#pragma once

#include "language/messages.h"
#include "link/line_settings.h"
#include "link/link_state.h"

#include <QObject>

#include <functional>

class QLabel;
class QPushButton;

namespace vq {

class CommandChannel;
class Indicator;
class ScaleDisplay;

// The Connect button with its status label and lamp. The first press reads
// the instrument back and starts acquisition, the next stops it and hands the
// front panel back; a press after a failure restarts. What the three widgets
// show is drawn from the link's state in this one place.
class ConnectButton : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QPushButton& cmdStart;
        Indicator& spConnect;
        QLabel& lblConnect;
        QLabel& lblTest;  // "Waiting", shown while the instrument is read back
    };

    ConnectButton(CommandChannel& channel, ScaleDisplay& display, const Widgets& widgets, MessageText message,
                  std::function<SerialSettings()> storedSettings, QObject* parent = nullptr);

    void cmdStart_Click();
    // What a press that cannot reach the line tells after why: the remedy, in the language shown.
    void setLineRemedy(std::function<QString()> remedy) { lineRemedy_ = std::move(remedy); }
    // The phase the widgets show.
    LinkPhase shownPhase() const { return shown_; }
    // Acquiring while the instrument does not answer as it should.
    bool shownFailing() const { return failing_; }
    // Draws the phase again, e.g. after the message texts changed.
    void showPhase(LinkPhase phase);

private:
    void tellLineDown();

    CommandChannel& channel_;
    ScaleDisplay& display_;
    Widgets w_;
    MessageText message_;
    std::function<SerialSettings()> storedSettings_;
    std::function<QString()> lineRemedy_;
    LinkPhase shown_ = LinkPhase::Idle;
    bool failing_ = false;
};

}  // namespace vq
