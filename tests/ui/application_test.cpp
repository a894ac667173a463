/*
 * Throws exceptions out of Qt event handlers and checks where TApplication delivers them: to the
 * handler given to setExceptionHandler, or to an error prompt when none is set. That handler is
 * shared by the whole process, so a test that sets one puts back an empty one before it ends. main
 * creates the application object before the tests run, since Qt widgets can't exist without it.
 */
#include "abort.h"
#include "scriptedprompts.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tform.h"
#include "uievents.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

TEST(UiApplicationObject, ErrorsFromEventHandlersReachTheInstalledHandler)
{
    ASSERT_TRUE(TApplication::instance());
    TForm form;
    auto* button = new TButton(form.client());
    QStringList handled;
    // Captures a local list by reference, so it must be uninstalled before the test returns.
    TApplication::setExceptionHandler([&](const std::exception& e) { handled << QString::fromUtf8(e.what()); });

    QObject::connect(button, &TButton::clicked, [] { throw std::runtime_error("數據輸入錯誤"); });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(handled, QStringList{QStringLiteral("數據輸入錯誤")});

    // a queued call is an event handler too
    QMetaObject::invokeMethod(&form, [] { throw std::logic_error("later"); }, Qt::QueuedConnection);
    support::flushEvents();
    EXPECT_EQ(handled.size(), 2);
    EXPECT_EQ(handled.last(), QStringLiteral("later"));

    // Abort ends the operation without reaching the handler
    QObject::disconnect(button, nullptr, nullptr, nullptr);
    bool after = false;
    QObject::connect(button, &TButton::clicked, [&] {
        throw ui::Abort();
        after = true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Still 2, the runtime_error and the logic_error from above.
    EXPECT_EQ(handled.size(), 2);
    EXPECT_FALSE(after);
    TApplication::setExceptionHandler({});
}

TEST(UiApplicationObject, TheDefaultHandlerShowsTheMessage)
{
    support::ScriptedPrompts prompts;
    TForm form;
    auto* button = new TButton(form.client());
    QObject::connect(button, &TButton::clicked, [] { throw std::runtime_error("the row was changed or deleted by another user"); });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().kind, ui::Prompts::Kind::Error);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("the row was changed or deleted by another user"));

    // a handler that fails itself does not bring the program down
    TApplication::setExceptionHandler([](const std::exception&) { throw std::runtime_error("log failed"); });
    QTest::mouseClick(button, Qt::LeftButton);
    TApplication::setExceptionHandler({});
    // Still 1: the second click went to the failing handler, and its own exception raised no
    // prompt.
    EXPECT_EQ(prompts.shown().size(), 1);
}

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform variable must be set before this, and its 0 argument keeps a value the caller
    // already chose.
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
