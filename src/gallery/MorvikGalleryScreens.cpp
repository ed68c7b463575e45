#include "gallery/MorvikGalleryScreens.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/core/Localize.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace MorvikGalleryScreens {
namespace {

constexpr double noteInterval = 3.0;

ProjectScreenFactory& projectScreenFactory()
{
    static ProjectScreenFactory factory;
    return factory;
}

OnlineListFactory& onlineListFactory()
{
    static OnlineListFactory factory;
    return factory;
}

// Holds the online tab's place until the online gallery list exists.
class OnlineListStandIn : public platform::ViewController, public MorvikGalleryOnlineTab {
public:
    void loadView() override
    {
        auto* view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        auto* note = new QLabel(platform::localized("The online gallery is not available yet."), view);
        note->setObjectName(QStringLiteral("messageLabel"));
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        layout->addWidget(note);
        setView(view);
    }
    void refreshLastRequest() override { showNotAvailable(view(), platform::localized("The online gallery")); }
    void openSortActionSheet() override { showNotAvailable(view(), platform::localized("The online gallery")); }
};

}  // namespace

void setProjectScreenFactory(ProjectScreenFactory factory)
{
    projectScreenFactory() = std::move(factory);
}

platform::ViewController* makeProjectScreen(ProjectRecord* project)
{
    return projectScreenFactory() ? projectScreenFactory()(project) : nullptr;
}

void setOnlineListFactory(OnlineListFactory factory)
{
    onlineListFactory() = std::move(factory);
}

platform::ViewController* makeOnlineList()
{
    return onlineListFactory() ? onlineListFactory()() : new OnlineListStandIn;
}

void showNotAvailable(QWidget* host, const QString& what)
{
    // A null host ends in the same early return as a toast that could not be made.
    MorvikWidgetToast* toast = host ? MorvikWidgetToast::initWithStyle(1) : nullptr;
    if (!toast)
        return;
    // The sentence is translated with its placeholder still in it, so a translation can put the
    // name where its grammar needs it. Untranslated, "YouTube" gives "YouTube is not available
    // yet."
    toast->messageLabel()->setText(platform::localized("%1 is not available yet.").replace(QLatin1String("%1"), what));
    toast->setShowInterval(noteInterval);
    platform::addSubview(host, toast);
}

}  // namespace MorvikGalleryScreens
