#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "platform/ui/ClockAnimation.h"
#include "platform/ui/PanelContentLayout.h"

class QAbstractButton;
class QGraphicsOpacityEffect;
class QScrollArea;

namespace platform {

class ScaleEffect;

// Adds `view` to `host` above the host's other children and shows it. For a panel
// with a PopPanel, this is what starts its pop-in.
void addSubview(QWidget* host, QWidget* view);

// How every panel of the app comes and goes.
//
// In: a backdrop (if the panel has one) fades from 0 to 0.6 while the content bounces
// through the scales 0.1, 1.2, 1.0 in 0.3 s, then rests unscaled. Out: the backdrop
// fades to 0 while the content goes 1.0, 1.2, 0.0 in 0.3 s and stays at 0; then the
// `stopped` callback runs and the panel leaves its host and is deleted (deleteLater;
// keep a QPointer to a panel you hold). Once on its way out a panel stays on it:
// further pop-ins and pop-outs change nothing. Everything is timed by
// Clock::current(), so a ManualClock drives it in tests.
//
// The content is drawn truly scaled (see ScaleEffect); its geometry and input are
// not. The PopPanel is a child of the panel and lives as long as it.
//
// Every panel lays itself out in one place, layOut(), run when it is added to a host
// and on every resize of the host (the window, or the screen's view that fills it).
// A panel with a backdrop is modal: the panel and its backdrop take the host's rect,
// mouse events on it never reach the host, and the content is shown in a frame
// centred on the host, as large as drawn (PanelContentLayout) but never larger than
// the host less a margin: narrower where the host is, with its wrapping texts as tall
// as they need, and scrolled where it is still too tall (the frame scrolls to the
// control the keyboard focuses). A press on the backdrop emits backdropPressed. The
// keyboard answers the topmost modal panel (KeyboardNavigation): Return presses its
// default button, Escape its cancel button, Tab stays among its controls. A panel
// without a backdrop (a toast) grows to its texts, as far as the host is wide, and
// stands where its placement puts it (centred unless set).
class PopPanel : public QObject {
    Q_OBJECT
public:
    static constexpr double duration = 0.3;
    static constexpr double backdropAlpha = 0.6;
    static const QVariantList popInScales;   // 0.1, 1.2, 1.0
    static const QVariantList popOutScales;  // 1.0, 1.2, 0.0
    static constexpr int windowMargin = 8;

    // The modal panel shown last and not on its way out, if any.
    static PopPanel* topModalPanel();

    // `content` is what scales: `panel` itself or a direct child of it.
    // `backdrop`, if any, is a direct child that does not contain the content.
    PopPanel(QWidget* panel, QWidget* content, QWidget* backdrop = nullptr);

    void popIn();
    void popOutAndRemove(std::function<void()> stopped = {});
    // Draws the content as nothing until the next pop-in (a toast that waits to
    // show). A pop-out of a concealed panel stays invisible.
    void conceal();

    bool isPoppingIn() const;
    // From popOutAndRemove on, also once removed.
    bool isPoppingOut() const;
    // The scale the content is drawn at now: 1 at rest, 0 when concealed.
    double contentScale() const;
    // The backdrop's opacity now; 0 without a backdrop.
    double backdropOpacity() const;

    QWidget* content() const;
    // What stands centred over the host and scales: the frame around a modal
    // panel's content, else the content.
    QWidget* frame() const;
    // Where a panel without a backdrop stands in its host, given both sizes.
    using Placement = std::function<QPoint(const QSize& host, const QSize& panel)>;
    void setPlacement(Placement placement);
    // Lays the panel out in its host now (see above); owners that change the content
    // of a shown panel call it.
    void layOut();
    // Return presses the default button: the one set here, else a QPushButton of the
    // content marked default (the "default" property of the interface file), else
    // the only button shown. Escape presses the cancel button: the one set here, else
    // a button with the dynamic property "cancel", else the only button shown.
    QAbstractButton* defaultButton() const;
    QAbstractButton* cancelButton() const;
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);

signals:
    // After the panel was given a host (a modal one fills it); owners size their
    // texts and start popIn() here. layOut() follows, so what they set is drawn.
    void addedToHost(QWidget* host);
    // A press on a modal panel's backdrop, outside its frame.
    void backdropPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { Resting, In, Out, Removed };

    void watchHost(QWidget* host);
    void fillHost();
    void layOutModal(const QSize& room);
    void layOutAlone(QWidget* host);
    void frameFollowsFocus(QWidget* focused);
    void applyScale(const QVariant& value);
    ScaleEffect* scaleEffect();
    void fadeBackdrop(double from, double to);
    void remove();
    QAbstractButton* onlyButton() const;

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_backdrop;
    QPointer<QWidget> m_host;
    QPointer<QScrollArea> m_frame;
    PanelContentLayout m_layout;
    Placement m_placement;
    QPointer<ScaleEffect> m_scaleEffect;
    QPointer<QGraphicsOpacityEffect> m_opacityEffect;
    ClockAnimation m_bounce;
    ClockAnimation m_fade;
    Phase m_phase = Phase::Resting;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_concealed = false;
};

}  // namespace platform
