// The real main window against a simulator that misbehaves: the line hangs
// up, the instrument is silent, talks garbage, sends short blocks, never
// echoes a setting, answers too late or freezes. For every fault: no crash,
// no freeze beyond the reply time-out, one log entry per event (replies that
// did not come: one for the press), a status that tells the truth, and a
// Connect that works again once the fault ends.

#include "acquisition/live_controls.h"
#include "link_windows/connect_button.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/indicator.h"
#include "shell/frm_dso.h"
#include "test_program_folder.h"
#include "test_sim.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vq;
using vq::test::ProgramFolder;
using vq::test::Sim;

namespace {

constexpr double kTimeScale = 10.0;
// A reply may take the port's time-out (1000 ms until a dialog sets its
// own); beyond that, and some slack for a loaded machine, the window would look hung.
constexpr qint64 kLongestStallMs = 1000 + 600;

enum class Before { Nothing, StopSim, Freeze };
enum class After { Nothing, Freeze };
enum class Ending { Restart, ClearFaults, Thaw };

// The longest time the event loop went without running a timer while it lived.
class StallWatch {
public:
    StallWatch() {
        beat_.start();
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, beat_.restart()); });
        timer_.start(10);
    }
    qint64 longest() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer beat_;
    qint64 longest_ = 0;
};

int entries(const FrmDSO& w) {
    return int(const_cast<FrmDSO&>(w).errorLog().text().count(QStringLiteral("\r\n")));
}

}  // namespace

Q_DECLARE_METATYPE(vq::LinkPhase)
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(After)
Q_DECLARE_METATYPE(Ending)

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { clock::setTimeScale(kTimeScale); }
    void faultTable_data();
    void faultTable();
};

void TestFaults::faultTable_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<Before>("before");
    QTest::addColumn<After>("after");
    QTest::addColumn<LinkPhase>("shown");
    QTest::addColumn<bool>("failing");  // acquiring, but the instrument does not answer as it should
    QTest::addColumn<int>("logged");
    QTest::addColumn<Ending>("ending");

    const auto fault = [](const char* kind) {
        return QStringList{QStringLiteral("--fault"), QLatin1String(kind)};
    };
    // Connect reads 5 replies back and moves 3 knobs: 8 lines, then the block requests.
    // A line that cannot be opened or breaks during Connect is told in a message box; the status stays.
    QTest::newRow("hang-up before Connect") << QStringList{} << Before::StopSim << After::Nothing
                                            << LinkPhase::Idle << false << 1 << Ending::Restart;
    QTest::newRow("hang-up during Connect") << fault("hangup-after=3") << Before::Nothing << After::Nothing
                                            << LinkPhase::Idle << false << 1 << Ending::Restart;
    QTest::newRow("hang-up after Connect") << fault("hangup-after=10") << Before::Nothing << After::Nothing
                                           << LinkPhase::Stopped << false << 1 << Ending::Restart;
    QTest::newRow("hang-up in the middle of a block")
        << fault("hangup-in-block=500") << Before::Nothing << After::Nothing << LinkPhase::Stopped << false
        << 1 << Ending::Restart;
    QTest::newRow("silence") << fault("silent") << Before::Nothing << After::Nothing << LinkPhase::NoAnswer
                             << false << 1 << Ending::ClearFaults;
    QTest::newRow("garbage") << fault("garbage") << Before::Nothing << After::Nothing << LinkPhase::NoAnswer
                             << false << 1 << Ending::ClearFaults;
    QTest::newRow("short blocks") << fault("short-block=100") << Before::Nothing << After::Nothing
                                  << LinkPhase::Acquiring << true << 1 << Ending::ClearFaults;
    QTest::newRow("no echo") << fault("no-echo") << Before::Nothing << After::Nothing << LinkPhase::Acquiring
                             << false << 0 << Ending::ClearFaults;
    QTest::newRow("slower than the time-out") << fault("slow=1500") << Before::Nothing << After::Nothing
                                              << LinkPhase::NoAnswer << false << 1 << Ending::ClearFaults;
    QTest::newRow("frozen before Connect") << QStringList{} << Before::Freeze << After::Nothing
                                           << LinkPhase::NoAnswer << false << 1 << Ending::Thaw;
    QTest::newRow("frozen while acquiring") << QStringList{} << Before::Nothing << After::Freeze
                                            << LinkPhase::Acquiring << true << 1 << Ending::Thaw;
}

void TestFaults::faultTable() {
    QFETCH(QStringList, faults);
    QFETCH(Before, before);
    QFETCH(After, after);
    QFETCH(LinkPhase, shown);
    QFETCH(bool, failing);
    QFETCH(int, logged);
    QFETCH(Ending, ending);

    ProgramFolder folder;
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("com2"));
    Sim sim(faults, link);
    VQ_REQUIRE_SIM(sim);
    qputenv("VQ410_COM2", link.toLocal8Bit());
    FrmDSO w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const dialogs::ScopedAnswers answers;
    StallWatch stalls;
    QPushButton& connect = *w.controls().cmdStart;
    const ConnectButton& button = w.liveControls().connectButton();

    if (before == Before::StopSim) sim.stop();
    if (before == Before::Freeze) QVERIFY(sim.freeze());
    connect.click();
    if (after == After::Freeze) {
        QCOMPARE(button.shownPhase(), LinkPhase::Acquiring);
        QVERIFY(sim.freeze());
    }
    // A fault that strikes while acquiring shows once the ticks meet it.
    const qsizetype requests = sim.mark();
    QTRY_COMPARE_WITH_TIMEOUT(button.shownPhase(), shown, 10000);
    // Blocks that never come whole show after a few requests: still acquiring, told once.
    QTRY_COMPARE_WITH_TIMEOUT(button.shownFailing(), failing, 20000);
    // The frozen instrument got nothing meanwhile.
    if (after == After::Freeze) QCOMPARE(sim.mark(), requests);
    QCOMPARE(entries(w), logged);
    QCOMPARE(w.channel().Connected(), shown == LinkPhase::Acquiring);
    QCOMPARE(w.channel().state().acquiring(), shown == LinkPhase::Acquiring);
    const QString status = w.controls().lblConnect->text();
    const QString expectedStatus = shown == LinkPhase::NoAnswer || failing ? w.message(Message::NotResponding)
                                   : shown == LinkPhase::Stopped           ? w.message(Message::Stopped)
                                   : shown == LinkPhase::Idle              ? w.message(Message::Standby)
                                                                           : w.message(Message::Acquiring);
    QCOMPARE(status, expectedStatus);
    QCOMPARE(answers.messageQuestions().size(), shown == LinkPhase::Idle ? 1 : 0);
    const QColor lamp = w.controls().spConnect->fillColor();
    if (shown == LinkPhase::Acquiring) QCOMPARE(lamp, failing ? QColor(255, 191, 0) : QColor(0, 255, 0));

    switch (ending) {
        case Ending::Restart:
            QVERIFY(sim.restart());
            break;
        case Ending::ClearFaults:
            QVERIFY(sim.clearFaults());
            break;
        case Ending::Thaw:
            QVERIFY(sim.thaw());
            break;
    }
    // A whole block puts a failing link right.
    if (failing) QTRY_VERIFY_WITH_TIMEOUT(!button.shownFailing(), 10000);
    if (w.channel().Connected()) {
        if (after == After::Freeze) {
            // The traces come back by themselves once the instrument answers again.
            w.liveControls().traces().Ch1Block.clear();
            QTRY_VERIFY_WITH_TIMEOUT(!w.liveControls().traces().Ch1Block.isEmpty(), 10000);
        }
        connect.click();  // stop, so that the next press connects afresh
        QVERIFY(!w.channel().Connected());
    }
    const qsizetype mark = sim.mark();
    connect.click();
    QCOMPARE(button.shownPhase(), LinkPhase::Acquiring);
    QVERIFY(w.channel().Connected());
    QVERIFY(sim.linesSince(mark).contains(QStringLiteral(":CHAN1:SCAL?")));
    QCOMPARE(w.controls().lblChan1->text(), QStringLiteral("1.000 V"));
    QCOMPARE(w.controls().lblTime->text(), QStringLiteral("500.0 us"));
    w.liveControls().traces().Ch1Block.clear();
    QTRY_COMPARE_WITH_TIMEOUT(w.liveControls().traces().Ch1Block.size(), 1014, 10000);
    QCOMPARE(entries(w), logged);
    QVERIFY2(stalls.longest() <= kLongestStallMs, qPrintable(QString::number(stalls.longest())));
    w.close();
}

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
