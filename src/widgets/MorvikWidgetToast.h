#pragma once

#include <QWidget>

#include "platform/ui/InterfaceFileAware.h"

class QLabel;

namespace platform {
class PopPanel;
}

// A short message that pops up near the bottom of a screen, stays a while and goes
// by itself, taking no input. An owner builds it, sets showInterval and the texts,
// adds it to its screen's view (platform::addSubview) and lets it go: hidden for
// 0.5 s, it pops in (0.3 s), pops out showInterval seconds after the pop-in began
// (0.3 s), then leaves the host and is deleted. Several may stand at the same place.
//
// Styles ("WidgetToast", object index = style): 0 the default, with a message and a
// second line; 1 a message line only. The interface file's size is the least: a toast
// grows to its texts as far as the window is wide, and wraps them beyond.
class MorvikWidgetToast : public QWidget, public platform::InterfaceFileAware {
    Q_OBJECT
public:
    static constexpr const char* interfaceFile = "WidgetToast";
    static constexpr double showDelay = 0.5;
    static constexpr double defaultShowInterval = 4.0;

    // Made by the interface-file loader; owners use init or initWithStyle.
    explicit MorvikWidgetToast(QWidget* parent = nullptr);

    // Style 0 with a showInterval of 4 s.
    static MorvikWidgetToast* init();
    // That style with a showInterval of 0, for the owner to set; null (logged) when
    // the file has no toast there.
    static MorvikWidgetToast* initWithStyle(int style);

    // Where the style has no such line, a hidden stand-in: what is set on it shows nowhere.
    QLabel* messageLabel() const;
    QLabel* subMessageLabel() const;

    double showInterval() const;
    void setShowInterval(double seconds);

    platform::PopPanel* popPanel() const;

    // Scheduled by the toast itself once added.
    void animateIn();
    // Scheduled by the toast itself; an owner may call it to take the toast away
    // early. Steps still pending afterwards change nothing.
    void animateOutAndRemove();

protected:
    void awakeFromInterfaceFile() override;

private:
    QLabel* m_messageLabel = nullptr;
    QLabel* m_subMessageLabel = nullptr;
    platform::PopPanel* m_popPanel = nullptr;  // a child
    double m_showInterval = 0.0;
};
