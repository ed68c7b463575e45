#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "platform/dispatch/Clock.h"

namespace platform {
class ClockAnimation;
}

// A menu that slides in from the left over a list's row (local and online gallery).
// Its items are child views with an integer "tag" property; an item is highlighted
// grey while a press that began in it stays in it, and its action (doWhatItDoes with
// the tag) runs 0.05 s after the press ends inside it. Removal takes the menu out of
// its row and deletes it, unless a Hold keeps it for work that outlives the row (a
// panel or a request it asked for). Timed by Clock::current(). Main thread.
class MorvikRowMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr double slideInDuration = 0.6;
    static constexpr double slideOutDuration = 0.3;  // the list closes it
    static constexpr double slideOffDuration = 0.4;  // it closes itself after an item
    static constexpr double actionDelay = 0.05;

    // Keeps a menu alive (not in a row) while it lives. Null once the menu has gone
    // another way (its row deleted with it still inside).
    class Hold {
    public:
        Hold() = default;
        explicit Hold(MorvikRowMenu* menu);
        Hold(const Hold& other);
        Hold& operator=(const Hold& other);
        ~Hold();
        MorvikRowMenu* get() const { return m_menu; }

    private:
        void release();
        QPointer<MorvikRowMenu> m_menu;
    };

    explicit MorvikRowMenu(QWidget* parent = nullptr);
    ~MorvikRowMenu() override;

    // Starts off the row's left edge and slides to x = 0.
    virtual void animateIn();
    void animateOutAndRemove();
    void animateOffAndRemove();
    // From the start of a slide-out on.
    bool isLeaving() const { return m_leaving; }

    virtual void doWhatItDoes(int tag) = 0;

    // From now on `menu` takes the size of the row it is in at every resize of the row
    // (a new window size, a header sized late). Row menus call it when made.
    static void followRowSize(QWidget* menu);
    // Sets the items side by side, sharing the width of `band`, each as high as it. An
    // item's icon (a label with a picture) keeps its size, centred at the top; its text
    // label takes the rest less `margins`, in the largest point size from maxSize down
    // to minSize that shows the text whole. Run on every resize of a menu.
    static void shareWidthAmong(const QList<QWidget*>& items, const QRect& band, const QMargins& margins,
                                int maxSize, int minSize);

    // The item under a press now, while it is highlighted; else null.
    QWidget* highlightedItem() const { return m_highlighted ? m_touchedItem.data() : nullptr; }
    // The direct child with this tag, or null.
    QWidget* item(int tag) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void slideOut(double duration);
    void removeFromSuperview();
    void setHighlighted(bool highlighted);
    QWidget* itemAt(const QPoint& position) const;

    QPointer<platform::ClockAnimation> m_slide;
    QPointer<QWidget> m_touchedItem;
    bool m_highlighted = false;
    bool m_leaving = false;
    bool m_removed = false;
    int m_holds = 0;
};
