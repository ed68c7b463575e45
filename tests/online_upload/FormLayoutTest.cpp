/*
 * Checks the log-in, sign-up and upload forms in two ways. The parameterised test shows a form at
 * a given window size and compares the rectangles of its controls with the window and with one
 * another. The plain test loads the three screens without showing them, and checks that their
 * outlets were found and that loading logged nothing.
 */
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "UploadFixture.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikSignupViewController.h"
#include "online/MorvikUploadViewController.h"

namespace {

// Holds a function that makes the screen and not the screen itself, because the table is static
// data and widgets cannot be created before the application object exists. It also gives each test
// a fresh screen.
struct FormCase {
    const char* name;
    std::function<platform::ViewController*()> make;
    QStringList overlapping;  // drawn over one another on purpose
};

class FormLayoutTest : public UploadFixture, public ::testing::WithParamInterface<std::tuple<FormCase, QSize>> {
protected:
    // Takes direct children only, since a control's inner widgets lie over it by nature and would
    // count as overlaps. Hidden ones are left out because they cover nothing.
    static QList<QWidget*> controls(QWidget* canvas)
    {
        QList<QWidget*> found;
        for (QWidget* child : canvas->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                found.append(child);
        }
        return found;
    }
};

// Every control stays inside the window and clear of the others, at the smallest
// window of either shape and at a large one, after any resize.
TEST_P(FormLayoutTest, EveryControlInsideTheWindowAndClearOfTheOthers)
{
    const auto& [form, size] = GetParam();
    platform::ViewController* screen = form.make();
    push(screen);
    // For 320x480 the window is first made 480x320, so the layout that gets measured is the result
    // of turning the window and not of its first display.
    navigation.view()->resize(size.height(), size.width());  // the other shape first
    settle();
    navigation.view()->resize(size);
    settle();
    QWidget* window = navigation.view();
    ASSERT_EQ(screen->view()->size(), size);
    auto* canvas = screen->view()->findChild<QWidget*>(QStringLiteral("canvas"));
    ASSERT_TRUE(canvas);
    // The navigation bar is looked up in the screen's view and added by hand, so that controls
    // sliding under it are noticed too.
    const QList<QWidget*> placed = controls(canvas) << screen->view()->findChild<QWidget*>(QStringLiteral("navBar"));
    // Guards against passing for lack of anything to compare, as the loops below would accept an
    // empty list.
    ASSERT_GT(placed.size(), 5);
    for (qsizetype i = 0; i < placed.size(); ++i) {
        // Positions are mapped to the window, because a child's own position is relative to its
        // parent and could not be compared across different parents.
        const QRect a(placed[i]->mapTo(window, QPoint(0, 0)), placed[i]->size());
        EXPECT_TRUE(window->rect().contains(a)) << form.name << " " << placed[i]->objectName().toStdString();
        // Starting after i compares each pair once and no control with itself: six controls give
        // 15 pairs.
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const QRect b(placed[j]->mapTo(window, QPoint(0, 0)), placed[j]->size());
            // Both names must be in the list. The login button may lie over the login label, but
            // either of them over a third control still fails.
            const bool allowed = form.overlapping.contains(placed[i]->objectName()) &&
                                 form.overlapping.contains(placed[j]->objectName());
            EXPECT_TRUE(allowed || !a.intersects(b))
                << form.name << " " << placed[i]->objectName().toStdString() << " over "
                << placed[j]->objectName().toStdString() << " at " << size.width() << "x" << size.height();
        }
    }
}

const FormCase forms[] = {
    {"log-in", [] { return new MorvikLoginViewController; }, {QStringLiteral("loginButton"), QStringLiteral("loginLabel")}},
    {"sign-up", [] { return new MorvikSignupViewController; }, {}},
    {"upload", [] { return new MorvikUploadViewController; }, {}},
};

// GoogleTest accepts only letters, digits and underscores in these names, so the hyphen is
// replaced: "log-in" at 320x480 becomes "log_in_320x480". Form and size together keep the names
// distinct, which is required as well.
std::string formCaseName(const ::testing::TestParamInfo<std::tuple<FormCase, QSize>>& param)
{
    std::string name = std::get<0>(param.param).name;
    std::replace(name.begin(), name.end(), '-', '_');
    const QSize size = std::get<1>(param.param);
    return name + "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Three forms at three sizes make nine tests. A new entry in forms is tested at all sizes without
// further changes.
INSTANTIATE_TEST_SUITE_P(Sizes, FormLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(forms),
                                            ::testing::Values(QSize(320, 480), QSize(480, 320), QSize(1024, 768))),
                         formCaseName);

// The outlets every screen finds in its interface file.
TEST(FormOutletTest, EveryOutletIsThereWithItsClass)
{
    // Has to exist before the first screen is loaded, so that the check at the end covers messages
    // from all three.
    platform::LogCapture logs;
    MorvikLoginViewController login;
    // Called before the outlets are read, so that the view and its widgets have been loaded. The
    // casts below give the list one common element type, and a null outlet fails the check.
    login.view();
    for (QObject* outlet : {static_cast<QObject*>(login.usernameField()), static_cast<QObject*>(login.passwordField()),
                            static_cast<QObject*>(login.feedbackLabel()), static_cast<QObject*>(login.storeCheck()),
                            static_cast<QObject*>(login.storeLabel()), static_cast<QObject*>(login.loginButton()),
                            static_cast<QObject*>(login.loginLabel()), static_cast<QObject*>(login.registerButton()),
                            static_cast<QObject*>(login.navItem()), static_cast<QObject*>(login.backButton()),
                            static_cast<QObject*>(login.subLabel())})
        EXPECT_TRUE(outlet);
    MorvikSignupViewController signup;
    signup.view();
    for (QObject* outlet : {static_cast<QObject*>(signup.usernameInput()), static_cast<QObject*>(signup.passwordInput()),
                            static_cast<QObject*>(signup.confirmInput()), static_cast<QObject*>(signup.emailInput()),
                            static_cast<QObject*>(signup.feedbackLabel()), static_cast<QObject*>(signup.signupButton()),
                            static_cast<QObject*>(signup.cancelButton()), static_cast<QObject*>(signup.agreementText())})
        EXPECT_TRUE(outlet);
    MorvikUploadViewController upload;
    upload.view();
    for (QObject* outlet : {static_cast<QObject*>(upload.thumbView()), static_cast<QObject*>(upload.dataContainer()),
                            static_cast<QObject*>(upload.titleInput()), static_cast<QObject*>(upload.descInput()),
                            static_cast<QObject*>(upload.tagsInput()), static_cast<QObject*>(upload.feedbackLabel()),
                            static_cast<QObject*>(upload.uploadButton())})
        EXPECT_TRUE(outlet);
    EXPECT_EQ(logs.lines(), QStringList{});
}

}  // namespace
