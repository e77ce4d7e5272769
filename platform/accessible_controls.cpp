/*
 * Describes the program's own controls to assistive tools through Qt's accessibility interfaces.
 * Qt calls the installed factory with an object; the factory picks a face by the object's type and
 * returns null for the rest. Knobs and slides are reached through the inner dial or track, so
 * their faces are built on that child but read from and write to the parent. The faces keep no
 * copy of what is shown: each request asks the control again, through a plain pointer that the
 * face does not own.
 */
#include "platform/accessible_controls.h"

#include "platform/graph.h"
#include "platform/indicator.h"
#include "platform/knob.h"
#include "platform/lock_switch.h"
#include "platform/slide.h"
#include "platform/status_label.h"
#include "platform/text_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDial>
#include <QSlider>
#include <QStringList>

#include <algorithm>

namespace vq {
namespace {

// The name the window gave the control, else what Qt finds (a buddy label).
QString givenName(const QWidget& control, const QAccessibleWidget& face) {
    // The qualified call goes past the face's own text() override. A plain text(Name) would land
    // in that override, which calls this function again without end.
    return control.accessibleName().isEmpty() ? face.QAccessibleWidget::text(QAccessible::Name)
                                              : control.accessibleName();
}

// The knob's dial, which takes the focus: named as the knob, its value the
// scale the knob has set ("500.0 mV"), as the label beside it reads.
class KnobFace : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    KnobFace(QDial* dial, Knob* knob) : QAccessibleWidget(dial, QAccessible::Dial), knob_(knob) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result is a void pointer: the value interface is a second
        // base with its own address inside the object, and returning `this` uncast would hand Qt
        // the wrong one.
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return givenName(*knob_, *this);
        // A knob without a value text reads as its bare position number.
        if (t == QAccessible::Value)
            return knob_->valueText().isEmpty() ? QString::number(knob_->position()) : knob_->valueText();
        // A description set on the knob wins; without one the request falls through to the dial's
        // own.
        if (t == QAccessible::Description && !knob_->accessibleDescription().isEmpty())
            return knob_->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    // The numeric value is the position, from 0 to the maximum in steps of 1, while the Value text
    // above gives the scale in words.
    QVariant currentValue() const override { return knob_->position(); }
    // As the user's own turn: the knob's handler sends the new scale.
    void setCurrentValue(const QVariant& value) override { knob_->setPosition(value.toInt()); }
    QVariant maximumValue() const override { return knob_->maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    Knob* knob_;
};

// The slide's track, which takes the focus: named by its caption up to the
// ":", its value the rest of the caption ("0.50 Div") and the number.
class SlideFace : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SlideFace(QSlider* track, Slide* slide) : QAccessibleWidget(track, QAccessible::Slider), slide_(slide) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const QString caption = slide_->caption();
        // Only the first colon splits the caption: "Offset: 0.50 Div" gives the name "Offset" and
        // the value "0.50 Div". Without a colon the index is -1, the whole caption is the name and
        // the value is the slide's number.
        const qsizetype colon = caption.indexOf(QLatin1Char(':'));
        if (t == QAccessible::Name)
            return !slide_->accessibleName().isEmpty() ? slide_->accessibleName()
                   : colon < 0                         ? caption.trimmed()
                                                       : caption.left(colon).trimmed();
        if (t == QAccessible::Value)
            return colon < 0 ? QString::number(slide_->value()) : caption.mid(colon + 1).trimmed();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return slide_->value(); }
    // As the user's own move: the slide reports the move and its commitment.
    void setCurrentValue(const QVariant& value) override { slide_->commitValue(value.toDouble()); }
    QVariant maximumValue() const override { return slide_->maximum(); }
    QVariant minimumValue() const override { return slide_->minimum(); }
    QVariant minimumStepSize() const override { return slide_->resolution(); }

private:
    Slide* slide_;
};

// The graph: which traces it draws and what its time axis reads (the
// cursor readout, when the cursors are on).
class GraphFace : public QAccessibleWidget {
public:
    explicit GraphFace(Graph* graph) : QAccessibleWidget(graph, QAccessible::Chart), graph_(graph) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return givenName(*graph_, *this);
        // Value always gives the summary; Description gives it only when the window set no
        // description of its own.
        if (t == QAccessible::Value ||
            (t == QAccessible::Description && graph_->accessibleDescription().isEmpty()))
            return shown();
        return QAccessibleWidget::text(t);
    }

private:
    QString shown() const {
        QStringList traces;
        // Plots are numbered from 1, the last one included. One that is hidden or has no data is
        // left out, so the list names only what can be seen.
        for (int i = 1; i <= Graph::kPlotCount; ++i)
            if (graph_->plotVisible(i) && !graph_->plotData(i).isEmpty()) traces << graph_->plotName(i);
        const QString axis = graph_->axisCaption(Graph::Axis::X);
        // Without traces the axis caption stands alone, with no leading "; ". Two traces A and B
        // would read "A, B; " and then the caption.
        if (traces.isEmpty()) return axis;
        return traces.join(QStringLiteral(", ")) + QStringLiteral("; ") + axis;
    }

    Graph* graph_;
};

// The Lock switch: a check box to assistive tools; pressing or toggling it
// flips it as a click does.
class LockFace : public QAccessibleWidget {
public:
    explicit LockFace(LockSwitch* lock) : QAccessibleWidget(lock, QAccessible::CheckBox), lock_(lock) {}

    QString text(QAccessible::Text t) const override {
        // The switch's own text serves as its name until the window sets one.
        if (t == QAccessible::Name && lock_->accessibleName().isEmpty()) return lock_->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Qt's general widget state, such as enabled or focused, is kept and only the check marks
        // are added.
        s.checkable = true;
        s.checked = lock_->isOn();
        return s;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()};
    }
    void doAction(const QString& action) override {
        // A disabled switch, or an action name not offered above, changes nothing. Both offered
        // actions end in the same click.
        if (lock_->isEnabled() && actionNames().contains(action)) lock_->click();
    }

private:
    LockSwitch* lock_;
};

// The lamp: its value is what its colour means now.
class LampFace : public QAccessibleWidget {
public:
    explicit LampFace(Indicator* lamp) : QAccessibleWidget(lamp, QAccessible::Indicator), lamp_(lamp) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return givenName(*lamp_, *this);
        // As with the graph, the state text also stands in for a missing description.
        if (t == QAccessible::Value ||
            (t == QAccessible::Description && lamp_->accessibleDescription().isEmpty()))
            return lamp_->stateText();
        return QAccessibleWidget::text(t);
    }

private:
    Indicator* lamp_;
};

// A status label reads as a label does: its text.
class StatusLabelFace : public QAccessibleWidget {
public:
    explicit StatusLabelFace(StatusLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText), label_(label) {}

    QString text(QAccessible::Text t) const override {
        // A name set by the window takes the place of the text here, and the text then remains
        // readable as the value.
        if (t == QAccessible::Name)
            return label_->accessibleName().isEmpty() ? label_->text() : label_->accessibleName();
        if (t == QAccessible::Value) return label_->text();
        return QAccessibleWidget::text(t);
    }

private:
    StatusLabel* label_;
};

// The message box: read-only multi-line text, offered whole.
class TextBoxFace : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is the one Qt uses for text fields; state() below corrects it to read-only.
    explicit TextBoxFace(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return givenName(*box_, *this);
        if (t == QAccessible::Value) return box_->toPlainText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.editable = false;
        return s;
    }

    // A negative end means the end of the text: with ten characters, 4 and -1 give the last six.
    // The start is clamped first because it is the lower bound for the end, so 8 and 3 give an
    // empty string, never a negative length.
    QString text(int startOffset, int endOffset) const override {
        const QString all = box_->toPlainText();
        const int start = std::clamp(startOffset, 0, int(all.size()));
        const int end = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, start, int(all.size()));
        return all.mid(start, end - start);
    }
    // Counted on the same plain text that text() cuts from, so offsets from one fit the other.
    int characterCount() const override { return int(box_->toPlainText().size()); }
    // The interface requires the caret and selection methods, so they have bodies, but the box
    // offers neither: the caret stays at 0, there are no selections, and requests to change them
    // are ignored.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    // -1 says that no character was found at the point, as the empty rectangle above gives no
    // place for one.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Both offsets must be written, as the caller reads them; an empty run at the asked offset
    // with no attributes is reported.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    TextBox* box_;
};

// The class name Qt passes is ignored and the object's real type decides. A dial or slider whose
// parent is not a Knob or Slide gets null, which leaves it to Qt's own interface. Qt takes over
// the face returned here and deletes it.
QAccessibleInterface* faceFor(const QString&, QObject* object) {
    if (auto* dial = qobject_cast<QDial*>(object))
        if (auto* knob = qobject_cast<Knob*>(dial->parent())) return new KnobFace(dial, knob);
    if (auto* track = qobject_cast<QSlider*>(object))
        if (auto* slide = qobject_cast<Slide*>(track->parent())) return new SlideFace(track, slide);
    if (auto* graph = qobject_cast<Graph*>(object)) return new GraphFace(graph);
    if (auto* lock = qobject_cast<LockSwitch*>(object)) return new LockFace(lock);
    if (auto* lamp = qobject_cast<Indicator*>(object)) return new LampFace(lamp);
    if (auto* box = qobject_cast<TextBox*>(object)) return new TextBoxFace(box);
    if (auto* label = qobject_cast<StatusLabel*>(object)) return new StatusLabelFace(label);
    return nullptr;
}

}  // namespace

void installAccessibleControls() {
    // A local static is initialised only on the first call, so the factory is added once however
    // many controls call this.
    static const bool installed = [] {
        QAccessible::installFactory(faceFor);
        return true;
    }();
    (void)installed;
}

}  // namespace vq
