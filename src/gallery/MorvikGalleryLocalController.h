#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

#include "gallery/MorvikGallerProjectDelegate.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class MorvikGalleryLocalCell;
class MorvikGalleryLocalMenu;
class MorvikGalleryLocalProject;
class MorvikGalleryViewController;
class ProjectRecord;
class QLabel;
class RenderedRecord;
namespace platform::store {
class ManagedObject;
}

// The local gallery, first tab of the gallery screen ("ViewGalleryLocal"): every
// stored project newest first as one section, whose header shows the project and
// whose rows, while it is expanded, are its rendered clips newest first. A tap on a
// header or row opens its menu; the list carries out the deletes the menus confirm.
// Changes reach the table as inserts, deletes and in-place refills, never as a
// reload. The list reads from the store only what it shows: the number of projects,
// the page of records in view, clip and frame counts counted by the store; and it
// makes only the header views in view, handing them to other sections as it scrolls.
// Main thread.
class MorvikGalleryLocalController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public MorvikGallerProjectDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 84;
    static constexpr double messageFadeDuration = 0.5;

    explicit MorvikGalleryLocalController(QObject* parent = nullptr);
    ~MorvikGalleryLocalController() override;

    // The gallery screen showing the list (its parent view controller and QObject
    // parent while it shows it), or null.
    MorvikGalleryViewController* parentController() const;
    // The screen the list's alerts and sheets stand over: the gallery screen's view.
    QWidget* hostView() const;

    platform::TableView* table() const { return m_table; }
    QLabel* messageLabel() const { return m_messageLabel; }
    // The sections, one per project newest first, and the project of one (read from
    // the store with its page when first asked; null past the end).
    int sectionCount() const { return int(m_sections.size()); }
    ProjectRecord* projectAt(int section);
    // The header view showing a section, or null while none does.
    MorvikGalleryLocalProject* headerForSection(int section) const;
    // Every header view made so far (as many as were in view at once).
    QList<MorvikGalleryLocalProject*> headerViews() const;
    // Shows or hides the clip rows of every project, as one table update.
    void setAllExpanded(bool expanded);
    MorvikGalleryLocalMenu* menuView() const { return m_menuView; }
    void setMenuView(MorvikGalleryLocalMenu* menu);
    // Slides the open menu out (if any) and forgets it.
    void closeMenu();
    // Escape and Alt+Left close an open menu, and nothing else, before going back.
    bool closeWhatIsOpen() override;

    // YES refreshes the sections the list has, NO builds them from scratch.
    void getData(bool refresh);
    MorvikGalleryLocalProject* createProjectWithData(ProjectRecord* project);
    void finishedFetchingData();
    void updateCellData(MorvikGalleryLocalCell* cell);
    void headerTouchedCallback(MorvikGalleryLocalProject* header) override;
    bool isSectionExpanded(int section) const override;
    int clipCountOfSection(int section) override;
    void setSectionExpanded(int section, bool expanded) override;
    void deleteProjectData(ProjectRecord* project, const platform::IndexPath& indexPath);
    void deleteRenderedData(RenderedRecord* clip, const platform::IndexPath& indexPath);
    void cleanAllImages();

    // The clip shown at a row (null when there is none).
    RenderedRecord* clipAt(const platform::IndexPath& indexPath);
    static QList<RenderedRecord*> clipsNewestFirst(const ProjectRecord* project);
    static QString formattedDate(const QDateTime& timestamp);

    // The expanded mode of every list, loaded from "galleryexpanded" when a list loads.
    static bool getExpanded();
    static void setExpanded(bool expanded);

    // ViewController
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfSections(platform::TableView& table) override;
    int numberOfRows(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    int heightForRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    int heightForHeader(platform::TableView& table, int section) override;
    int heightForFooter(platform::TableView& table, int section) override;
    QWidget* viewForHeader(platform::TableView& table, int section) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didScroll(platform::TableView& table) override;

private:
    struct SectionState {
        bool expanded = false;
        int clips = -1;  // not counted yet
    };
    static constexpr int pageSize = 32;

    // A header view for the section: the one showing it, else one the table shows no
    // more, else a new one.
    MorvikGalleryLocalProject* bindHeader(int section);
    // Fills a header's texts and thumbnail for the section it shows.
    void fillHeader(MorvikGalleryLocalProject* header);
    void fillShownHeaders();
    // Counts the clips of a section afresh.
    int countClips(int section);
    // Moves the header views' sections as sections are inserted (by > 0) or deleted
    // from `from` on; the header of a deleted section shows none.
    void shiftHeaders(int from, int by);
    bool anyClip();
    void setNotificationButton(int mode);
    void refillVisibleCells();
    void openMenu(int style, QWidget* over, const platform::IndexPath& parentIndex,
                  platform::store::ManagedObject* record);
    void fadeInMessage();

    // Set while one of the list's deletes runs getData, which then leaves the visible
    // rows to the delete. One for the run.
    static inline bool deleteFlag = false;

    QPointer<platform::TableView> m_table;
    QPointer<QLabel> m_messageLabel;
    // Holds new headers until the table first shows them (and so takes them into its
    // own view).
    QPointer<QWidget> m_headerShelf;
    QList<ProjectRecord*> m_projects;  // by section; null until its page is read
    QList<SectionState> m_sections;
    std::optional<QHash<qint64, qsizetype>> m_clipCounts;  // of this fetch, by project row
    bool m_fetched = false;  // the sections hold a fetch's result
    QList<QPointer<MorvikGalleryLocalProject>> m_headers;
    QPointer<MorvikGalleryLocalMenu> m_menuView;
};
