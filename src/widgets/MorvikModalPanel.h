#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/InterfaceFileAware.h"

namespace platform {
class PopPanel;
}

// A modal panel over a whole screen, taken from an interface file: a backdrop
// (`modalView`) and the panel itself (`contentView`). Added to a host view it fills
// it, sizes its texts (sizeForPopIn) and pops in, and its PopPanel lays it out for
// the room the window leaves it, then and on every resize; animateOutAndRemove() pops it out,
// after which it leaves the host and is deleted. One pop-out per panel: presses and
// pop-outs after the first change nothing.
class MorvikModalPanel : public QWidget, public platform::InterfaceFileAware {
    Q_OBJECT
public:
    QWidget* modalView() const;
    QWidget* contentView() const;
    platform::PopPanel* popPanel() const;

    void animateOutAndRemove();
    // From the start of the pop-out on.
    bool isClosing() const;

protected:
    explicit MorvikModalPanel(QWidget* parent);

    // Finds the backdrop and the panel, sets up the pop-in and the shared look.
    // Overrides call it first.
    void awakeFromInterfaceFile() override;
    // Just before the pop-in, with the panel laid out over its host.
    virtual void sizeForPopIn() {}
    // When the pop-out has ended, before the panel leaves its host.
    virtual void didPopOut() {}
    // A press on the backdrop, around the panel; most panels wait for a button.
    virtual void backdropPressed() {}

private:
    QPointer<QWidget> m_modalView;
    QPointer<QWidget> m_contentView;
    platform::PopPanel* m_popPanel = nullptr;  // a child
};
