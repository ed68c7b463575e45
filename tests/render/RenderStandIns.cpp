/*
 * Gives render tests a shown 360 by 640 view and passes Cancel on progress panel 10 to the render
 * thread, if one is set.
 */
#include "RenderStandIns.h"

#include "render/MorvikRenderThread.h"
#include "widgets/MorvikWidgetProgress.h"

namespace render_testing {

StandInProjectScreen::StandInProjectScreen() : host(std::make_unique<QWidget>())
{
    host->resize(360, 640);
    host->show();
}

void StandInRenderTab::progressDismissedWithCode(int progressCode, int buttonCode)
{
    if (progressCode == 10 && buttonCode == MorvikWidgetProgress::cancelCode && thread)
        thread->setIsCanceled(true);
}

}  // namespace render_testing
