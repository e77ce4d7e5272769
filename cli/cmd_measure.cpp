// vq410-cli measure: the instrument's automatic measurements, asked for as
// the window's readout asks for them.
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/session.h"
#include "link/command_channel.h"
#include "link/commands.h"
#include "link/timing.h"
#include "measure/measure_items.h"
#include "measure/measure_query.h"
#include "settings/settings_fields.h"

#include <QList>
#include <QRegularExpression>

namespace vq::cli {
namespace {

struct Item {
    QString name;   // "Vpp", as the readout shows it
    QString query;  // ":MEAS:VPP?"
};

QList<Item> allItems() {
    QList<Item> items;
    for (int i = 0; i < kVoltageItemCount; ++i)
        items.append({QString::fromLatin1(VMeasName[i]), QString::fromLatin1(VMeasQuery[i])});
    for (int i = 0; i < kTimeItemCount; ++i)
        items.append({QString::fromLatin1(FMeasName[i]), QString::fromLatin1(FMeasQuery[i])});
    return items;
}

// A name as typed: case, blanks and the sign of a width do not matter as
// written ("duty cycle", "+width" and "PWidth" are one item).
QString folded(QString name) {
    name = name.toLower().remove(QLatin1Char(' '));
    if (name.startsWith(QLatin1Char('+'))) name.replace(0, 1, QStringLiteral("p"));
    if (name.startsWith(QLatin1Char('-'))) name.replace(0, 1, QStringLiteral("n"));
    return name;
}

// The item a word names: its name, or the query's keyword ("VPP", "PDUT").
std::optional<Item> itemNamed(const QString& word) {
    for (const Item& item : allItems()) {
        const QString keyword = item.query.mid(6).chopped(1);  // ":MEAS:VPP?" -> "VPP"
        if (folded(item.name) == folded(word) || keyword.compare(word.trimmed(), Qt::CaseInsensitive) == 0)
            return item;
    }
    return std::nullopt;
}

// The items of a channel the setup selects, voltage items first, as the readout reads them.
QList<Item> selectedItems(const SettingsTable& setup, int channel) {
    QList<Item> items;
    const QList<Item> all = allItems();
    for (int i = 0; i < kVoltageItemCount; ++i)
        if (measureSelectionText(setup, MeasureGroup::Voltage, channel, i) == QLatin1String("1"))
            items.append(all[i]);
    for (int i = 0; i < kTimeItemCount; ++i)
        if (measureSelectionText(setup, MeasureGroup::Time, channel, i) == QLatin1String("1"))
            items.append(all[kVoltageItemCount + i]);
    return items;
}

}  // namespace

int runMeasure(const CliOptions& options) {
    QList<Item> asked;
    for (const QString& word : options.words) {
        const std::optional<Item> item = itemNamed(word);
        if (!item) {
            Session::tell(
                QStringLiteral("no measurement \"%1\" (Vpp Vamp Vavg Vrms Vhi Vlo Vmax Vmin Freq Period "
                               "Risetime Falltime PWidth NWidth DutyCycle)")
                    .arg(word));
            return kUsage;
        }
        asked.append(*item);
    }
    // Without items, the readout's choice for both channels; with them, channel 1's unless told.
    const Channels channels =
        options.channelsGiven || !asked.isEmpty() ? options.channels : Channels{true, true};
    Session session(options);
    if (const int status = session.open(); status != kDone) return status;
    CommandChannel& channel = session.channel();
    QString text;
    QJsonObject json;
    bool answered = false;
    {
        const CommandChannel::ReplyTimeout burst(channel, 2 * ShortTimeout(channel.timing()));
        for (int c = 1; c <= 2; ++c) {
            if (!(c == 1 ? channels.first : channels.second)) continue;
            const QList<Item> items = asked.isEmpty() ? selectedItems(session.setup(), c) : asked;
            if (items.isEmpty()) continue;
            channel.SendDSOCmd(commands::measureSource(c));
            for (const Item& item : items) {
                const QString reply = readMeasurement(channel, item.query, c);
                if (session.signalNumber()) return signalStatus(session.signalNumber());
                if (channel.state().lineDown) return kLineBroke;
                answered = answered || channel.LinkOk();
                text += readoutCaption(item.name, c, reply) + QLatin1Char('\n');
                json[QStringLiteral("%1(%2)").arg(item.name).arg(c)] = reply;
            }
        }
    }
    if (text.isEmpty()) {
        Session::tell(QStringLiteral("the setup selects no measurement (Setup > Measure): name the items"));
        return kUsage;
    }
    if (!answered) return session.notResponding();
    if (options.json)
        printJson(json);
    else
        printText(text);
    return session.failed() ? kFailed : kDone;
}

}  // namespace vq::cli
