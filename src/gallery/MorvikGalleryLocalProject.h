#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "platform/ui/ClockAnimation.h"
#include "platform/ui/TableTypes.h"

class QLabel;
class MorvikGallerProjectDelegate;

namespace platform {
class ClockAnimation;
class TableView;
namespace net {
class AsyncImageView;
}
}  // namespace platform

// The section header of one project in the local gallery: thumbnail, title, date,
// frame and clip counts. The list makes only as many headers as it shows at once and
// hands them to other sections as it scrolls, as it does with clip cells; whether the
// section shows its clip rows (`isExpanded`) and how many it has (`numRows`) are the
// section's, kept by the list (the delegate), and every change of either reaches the
// table as row inserts and deletes. The header's own widgets are object 1 of
// "CellGalleryLocal". Main thread.
class MorvikGalleryLocalProject : public QWidget {
    Q_OBJECT
public:
    static constexpr double slideInDuration = 0.5;
    static constexpr const char* interfaceFile = "CellGalleryLocal";
    static constexpr int interfaceStyle = 1;

    explicit MorvikGalleryLocalProject(QWidget* parent = nullptr);

    // Loads the widgets when they are not there yet; the outlets are null before.
    void loadContent();
    bool hasContent() const { return m_content != nullptr; }
    platform::net::AsyncImageView* thumb() const { return m_thumb; }
    QLabel* title() const { return m_title; }
    QLabel* description() const { return m_description; }
    QLabel* date() const { return m_date; }
    QLabel* frames() const { return m_frames; }
    QLabel* rendered() const { return m_rendered; }

    MorvikGallerProjectDelegate* delegate() const { return m_delegate; }
    void setDelegate(MorvikGallerProjectDelegate* delegate) { m_delegate = delegate; }
    platform::TableView* tableView() const { return m_tableView; }
    void setTableView(platform::TableView* table) { m_tableView = table; }

    bool isExpanded() const;
    int numRows() const;
    // The section shown, or -1 while the header shows none.
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }

    // Shows (true) or hides the section's clip rows, animated from the top.
    void setState(bool expanded);
    void toggleState();
    QList<platform::IndexPath> indexPathToInsertInSection() const;
    QList<platform::IndexPath> indexPathToDeleteInSection() const;

    // Slides down from above into its place; at the end it takes the list's expanded
    // mode. Runs on its own the first time a header is shown in a run.
    void animateIn();
    bool isSlidingIn() const { return m_slide != nullptr; }
    // Whether a slide-in has completed in this run (tests start a run afresh).
    static bool hasSlidInOnce();
    static void resetSlideIn();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Space and Return open the menu as a touch does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<platform::IndexPath> rowsOfSection() const;

    QWidget* m_content = nullptr;
    platform::net::AsyncImageView* m_thumb = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_frames = nullptr;
    QLabel* m_rendered = nullptr;
    MorvikGallerProjectDelegate* m_delegate = nullptr;
    QPointer<platform::TableView> m_tableView;
    QPointer<platform::ClockAnimation> m_slide;
    bool m_pressed = false;
    int m_section = -1;
};
