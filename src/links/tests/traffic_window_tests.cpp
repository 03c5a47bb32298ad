// The traffic window and the status bar's "Auto reset" command, as real widgets on the
// offscreen platform.

#include "ecm_sim_module.h"
#include "links/statusbar_autoreset.h"
#include "links/traffic.h"
#include "links/traffic_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace bv;
using bv::sim::SpinUntil;

namespace {

QStringList Items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(TrafficWindow, ShowsRefreshesAndClears)
{
    TTraffic traffic;
    traffic.Count(0x0153, true, 1000);
    for (int i = 0; i < 10; ++i)
        traffic.Count(0x0046, false, 1000);
    auto* w = new TfrmTraffic(traffic);
    w->show();
    EXPECT_EQ(frmTraffic(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("frmTraffic"));
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_EQ(Items(w->ListBox1), traffic.Lines());
    ASSERT_EQ(w->ListBox1->count(), 3);
    EXPECT_EQ(w->ListBox1->item(1)->text(), QStringLiteral("70\t10\t0\t0"));

    // New traffic shows on the next tick without anyone asking.
    traffic.Count(0x0153, true, 2000);
    EXPECT_TRUE(SpinUntil([&] { return Items(w->ListBox1) == traffic.Lines(); }, 2000));

    w->btnClear->click();
    EXPECT_EQ(w->ListBox1->item(0)->text(), QStringLiteral("339\t0\t0\t0"));
    EXPECT_EQ(w->ListBox1->count(), 3); // the keys stay

    w->btnOK->click();
    EXPECT_TRUE(SpinUntil([] { return frmTraffic() == nullptr; }, 2000));
}

TEST(StatusBarAutoReset, OneDialogBroughtForwardAndNoneWhileModal)
{
    QWidget main;
    main.show();
    int created = 0;
    TStatusBarAutoReset command;
    command.MainWindow = &main;
    command.CreateDialog = [&]() -> QWidget* {
        ++created;
        auto* d = new QDialog(&main);
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    };

    QDialog modal(&main);
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(SpinUntil([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
    command.Autoreset1Click();
    EXPECT_EQ(created, 0);
    modal.hide();
    ASSERT_TRUE(SpinUntil([] { return QApplication::activeModalWidget() == nullptr; }, 2000));

    command.Autoreset1Click();
    command.Autoreset1Click();
    EXPECT_EQ(created, 1);
    ASSERT_NE(command.Dialog(), nullptr);
    EXPECT_TRUE(command.Dialog()->isVisible());
    EXPECT_FALSE(command.Dialog()->isModal());

    command.Dialog()->close(); // frees itself; the next click makes a new one
    EXPECT_TRUE(SpinUntil([&] { return command.Dialog() == nullptr; }, 2000));
    command.Autoreset1Click();
    EXPECT_EQ(created, 2);
}
