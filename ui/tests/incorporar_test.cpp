// Embedding a window into another one named by its native window id.
#include "ui/incorporar.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zmv::ui {
namespace {

TEST(Incorporar, AWidgetOfThisProgramTakesTheWindowInAndItFollowsItsSize) {
    QWidget container;
    container.resize(500, 300);
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    const WId id = container.winId();

    auto* janela = new QWidget;
    ASSERT_EQ(incorporar(janela, id), Incorporacao::NoPrograma);
    janela->show();
    EXPECT_EQ(janela->parentWidget(), &container);
    EXPECT_EQ(janela->window(), &container);
    QTest::qWait(10);
    EXPECT_EQ(janela->geometry(), container.rect());
    container.resize(800, 450);
    QTest::qWait(10);
    EXPECT_EQ(janela->geometry(), container.rect());
    EXPECT_TRUE(janela->isVisible());
}

TEST(Incorporar, WithoutAUsableIdTheWindowStaysItsOwn) {
    auto janela = std::make_unique<QWidget>();
    EXPECT_EQ(incorporar(janela.get(), 0), Incorporacao::Sozinha);
    EXPECT_EQ(janela->parentWidget(), nullptr);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        GTEST_SKIP() << "only the offscreen platform is known to have no foreign windows";
    }
    // An id of nobody in this program, on a platform without foreign windows.
    EXPECT_EQ(incorporar(janela.get(), 987654), Incorporacao::Sozinha);
    EXPECT_EQ(janela->parentWidget(), nullptr);
}

}  // namespace
}  // namespace zmv::ui
