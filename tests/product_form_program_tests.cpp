// The product form in the program's window, file mode: command 4 (the toolbar's Products
// button) opens "Product Setup", a user edits products, prices, categories, links, families
// and recipes, and OK leaves them in the master files, the terminals' update flags and the
// local store; Cancel leaves everything as it was.

#include "app/ui_seams.h"
#include "core/data_files.h"
#include "core/master_tables.h"
#include "core/program_entry.h"
#include "core/record_defaults.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/forms_module.h"
#include "core/activity_log.h"
#include "forms/frm_plu.h"
#include "forms/frm_plu_notes.h"
#include "forms/frm_printer_error.h"
#include "forms/frm_report_periods.h"
#include "forms/plu_notes_exchange.h"
#include "links/link_services.h"
#include "links/message_kinds.h"
#include "keypad/keypad_module.h"
#include "platform/message_service.h"
#include "platform/registry.h"
#include "platform/text8.h"
#include "shell/frm_main.h"
#include "shell/program_services.h"
#include "shell/shell_runner.h"
#include "support/free_ports.h"
#include "support/modal_form.h"
#include "support/temp_home.h"
#include "ui/grid_director.h"
#include "ui/translate.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QtTest/QTest>
#include <tuple>
#include <gtest/gtest.h>
#include <cstring>

namespace bv {
namespace {

class ProductFormProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        Registry reg(RegistryHive::Machine);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Vemra POS\\Morvessa\\System Settings"), true));
        reg.WriteInteger(QStringLiteral("SiteLinkPort"), test::FreeTcpPort());
        reg.WriteInteger(QStringLiteral("SystemSupportECMs"), 0);
        previous_ = SetMessageService(boxes_);
        OpenSettingsFiles();
        SystemSettings().StockControl = 1;
        ASSERT_TRUE(SaveSettingsFile());
        OpenMasterTables();
        for (const auto& [id, name] : {std::pair{1, "Food"}, std::pair{2, "Drink"}, std::pair{5, "Snacks"}}) {
            std::vector<char> bytes(Tables().Categories->StoredSize(), 0);
            auto* c = reinterpret_cast<CategoryStruct*>(bytes.data());
            ResetCategoryRecord(*c);
            c->ID = quint16(id);
            c->Changed = 0;
            WriteField(c->Name, QString::fromLatin1(name));
            ASSERT_TRUE(Tables().Categories->PutRecord(quint32(id), bytes.data(), 0, Tables().Categories->StoredSize()));
        }
        for (const auto& [id, name, category] :
             {std::tuple{10, "Burger", 1}, std::tuple{11, "Cola", 2}, std::tuple{12, "Chips", 5}}) {
            ProdStruct p;
            p.Reset();
            p.ID = quint16(id);
            p.Changed = 0;
            p.Category = quint16(category);
            WriteField(p.Name, QString::fromLatin1(name));
            p.Prices[0] = 100 * id;
            ASSERT_TRUE(Tables().Products->AddRecord(&p));
        }
        for (const auto& [number, type] : {std::pair{10, 1}, std::pair{11, 1}, std::pair{12, 15}}) {
            TillStruct till{};
            till.Number = quint16(number);
            till.Type = quint8(type);
            till.LocationID = 1;
            WriteField(till.Name, QStringLiteral("Till %1").arg(number));
            ASSERT_TRUE(Tables().Terminals->AddRecord(&till));
        }
        for (ListStruct* t : {Tables().Categories, Tables().Products, Tables().Terminals})
            ASSERT_TRUE(t->SaveToFile());
    }
    void TearDown() override
    {
        ShutdownCore();
        SetMessageService(previous_);
    }

    // The program with the interface and the forms joined, its window open and a clerk logged
    // on; `prepare` runs once the local store is open, `drive` on the form command 4 shows.
    void RunCommand4(const std::function<void(TfrmPLU&)>& drive, const std::function<void()>& after = {},
                     const std::function<void()>& prepare = {}, int times = 1)
    {
        std::vector<std::unique_ptr<TModule>> joining;
        joining.push_back(UserInterfaceModule());
        joining.push_back(KeypadModule());
        joining.push_back(FormsModule());
        TProgram program(std::move(joining));
        program.Start();
        TShellSeams seams = program.Seams();
        TfrmMain window(seams);
        TShellRunner runner(window, seams);
        runner.FormCreate();
        window.LogonClerk();
        if (prepare)
            prepare();
        for (int i = 0; i < times; ++i) {
            EXPECT_TRUE(test::DriveModalForm<TfrmPLU>(drive, [&] { window.LaunchDialogCommand(4, 0); }));
            // The closed form goes before the next opening.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (after)
            after();
        runner.FormDestroy();
    }

    static QSqlDatabase Store() { return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false); }
    static void Exec(const QString& sql)
    {
        QSqlQuery q(Store());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // The rows of a query, each value as text.
    static QList<QStringList> Rows(const QString& sql)
    {
        QList<QStringList> rows;
        QSqlQuery q(Store());
        if (q.exec(sql))
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                rows << row;
            }
        return rows;
    }
    static QByteArray FileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The stored record of `id` in a keyed master-table file.
    static QByteArray StoredRecord(const ListStruct* table, quint16 id)
    {
        const QByteArray file = FileBytes(table->DataFile());
        const quint32 size = table->StoredSize();
        for (qsizetype at = ListStruct::kHeaderSize; at + size <= quint32(file.size()); at += size) {
            quint16 key;
            std::memcpy(&key, file.constData() + at, 2);
            if (key == id)
                return file.mid(at, size);
        }
        return {};
    }
    static const TillStruct& Till(int number)
    {
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Terminals);) {
            const auto* till = reinterpret_cast<const TillStruct*>(r);
            if (till->Number == number)
                return *till;
        }
        static const TillStruct none{};
        return none;
    }
    // Types into a cell of a grid as a user does.
    static void EditCell(TDevExQuantumGridDirector* grid, int row, int column, const QString& text)
    {
        ASSERT_NE(grid, nullptr);
        QTableView* view = grid->GridView();
        const QModelIndex index = grid->Proxy()->mapFromSource(grid->DataSource()->index(row, column));
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget* editor = nullptr;
        for (QWidget* w : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
        ASSERT_NE(editor, nullptr);
        if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
            box->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Drops what a tree's drag carries on a node of `tree` (null: its empty space).
    static void Drop(QTreeWidget* tree, QTreeWidgetItem* target, const QString& source)
    {
        if (auto* form = TfrmPLU::Instance(); form && tree == form->trvCatLink) {
            form->trvCatLinkDragDrop(source == QLatin1String("trvCatProd") ? static_cast<QTreeWidget*>(form->trvCatProd)
                                                                         : form->trvCatLink,
                                     target);
            return;
        }
        QCoreApplication::processEvents();
        QMimeData mime;
        mime.setData(QString::fromLatin1(TLinkTree::kMimeType), source.toUtf8());
        const QPoint at = target ? tree->visualItemRect(target).center()
                                 : QPoint(5, tree->viewport()->height() - 3);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
    }
    static void Grab(QWidget& w, const QString& name)
    {
        const QByteArray folder = qgetenv("BV_GRAB_DIR");
        if (!folder.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
    }

    std::shared_ptr<ScriptedMessageService> boxes_ = std::make_shared<ScriptedMessageService>();
    std::shared_ptr<MessageService> previous_;
    test::TempHome home_;
};

TEST_F(ProductFormProgram, Command4OpensTheEditorAndOKStoresTheEdits)
{
    quint16 added = 0;
    RunCommand4(
        [&](TfrmPLU& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Product Setup"));
            for (QWidget* page : {f.tabPLU, f.tabCategory, f.tabLinking, f.tabGroup, f.tabFamily, f.tabIngredients}) {
                f.pgeProducts->setCurrentWidget(page);
                Grab(f, QStringLiteral("frmPLU_") + page->objectName());
            }
            f.pgeProducts->setCurrentWidget(f.tabPLU);
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            ProdStruct* p = f.FocusedProduct();
            ASSERT_NE(p, nullptr);
            added = p->ID;
            const int row = f.ProductGrid()->SelectedIndex();
            EditCell(f.ProductGrid(), row, 1, QStringLiteral("Twenty characters!!!"));
            EditCell(f.PriceGrid(), 0, 1, QStringLiteral("Open"));
            EditCell(f.PriceGrid(), 1, 1, QStringLiteral("2.50"));
            EXPECT_EQ(f.PriceText(1), QStringLiteral("Open"));
            EXPECT_EQ(f.PriceText(2), QStringLiteral("$2.50"));

            f.pgeProducts->setCurrentWidget(f.tabCategory);
            f.FocusCategoryRow(f.CategoryRow(1));
            f.chkNonSale->click();

            f.pgeProducts->setCurrentWidget(f.tabLinking);
            // Category 1 goes to the link tree, then category 2 is dropped on it.
            f.trvCatProd->setCurrentItem(f.CategoryNode(1));
            Drop(f.trvCatLink, nullptr, QStringLiteral("trvCatProd"));
            ASSERT_NE(f.LinkRoot(1), nullptr);
            f.trvCatProd->setCurrentItem(f.CategoryNode(2));
            Drop(f.trvCatLink, f.LinkRoot(1), QStringLiteral("trvCatProd"));
            ASSERT_EQ(f.LinkRoot(1)->childCount(), 1);
            Grab(f, QStringLiteral("frmPLU_links_after_drop"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        [&] {
            ASSERT_NE(added, 0);
            const QByteArray stored = StoredRecord(Tables().Products, added);
            ASSERT_EQ(stored.size(), qsizetype(sizeof(ProdStruct)));
            ProdStruct p;
            std::memcpy(&p, stored.constData(), sizeof p);
            EXPECT_EQ(ReadField(p.Name), QStringLiteral("Twenty character"));
            EXPECT_EQ(p.Prices[0], 100000100);
            EXPECT_EQ(p.Prices[1], 250);
            EXPECT_EQ(p.Holder, 0);
            const auto rows = Rows(QStringLiteral("SELECT Description, PLV1, PLV2 FROM tblPLU WHERE ID = %1").arg(added));
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0][0], QStringLiteral("Twenty character"));
            EXPECT_EQ(rows[0][1], QStringLiteral("100000100"));
            EXPECT_EQ(rows[0][2], QStringLiteral("250"));
            CategoryStruct c;
            std::memcpy(&c, StoredRecord(Tables().Categories, 1).constData(), sizeof c);
            EXPECT_EQ(c.NonSale, 1);
            EXPECT_EQ(c.Link1, 20002);
            EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM tblCategory WHERE ID = 1")).size(), 1) << "the linked category is mirrored";
            for (int till : {10, 11, 12}) {
                EXPECT_EQ(Till(till).Flags[kFlagProducts], 1) << till;
                EXPECT_EQ(Till(till).Flags[kFlagCategories], 1) << till;
                EXPECT_EQ(Till(till).PendingPLUs[0], kPendingAll) << till;
            }
            EXPECT_EQ(Till(12).Flags[kFlagKeypad], 1) << "a keypad terminal also gets its keypad";
        });
}

TEST_F(ProductFormProgram, CancelAfterTheSameEditsChangesNothing)
{
    QByteArray prd, cat, trm;
    const quint8 sort = SystemSettings().AutoSort;
    QList<QStringList> recipes;
    RunCommand4(
        [&](TfrmPLU& f) {
            QTest::mouseClick(f.JvXPButton1, Qt::LeftButton);
            EditCell(f.ProductGrid(), f.ProductGrid()->SelectedIndex(), 1, QStringLiteral("Twenty characters!!!"));
            EditCell(f.PriceGrid(), 1, 1, QStringLiteral("2.50"));
            f.pgePLU->setCurrentWidget(f.tabStockIngredients);
            f.PUnSelRecipeGrid()->GridView()->selectRow(0);
            QTest::mouseClick(f.BitBtn10, Qt::LeftButton);
            EXPECT_EQ(f.RecipeItems().size(), 1u);
            f.pgeProducts->setCurrentWidget(f.tabCategory);
            f.FocusCategoryRow(f.CategoryRow(1));
            f.chkNonSale->click();
            f.pgeProducts->setCurrentWidget(f.tabGroup);
            QTest::mouseClick(f.chkAutoSort, Qt::LeftButton);
            f.pgeProducts->setCurrentWidget(f.tabLinking);
            f.trvCatProd->setCurrentItem(f.CategoryNode(1));
            Drop(f.trvCatLink, nullptr, QStringLiteral("trvCatProd"));
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        [&] {
            EXPECT_EQ(FileBytes(Tables().Products->DataFile()), prd);
            EXPECT_EQ(FileBytes(Tables().Categories->DataFile()), cat);
            EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
            EXPECT_EQ(Till(10).Flags[kFlagProducts], 0);
            EXPECT_EQ(SystemSettings().AutoSort, sort);
            EXPECT_EQ(Rows(QStringLiteral("SELECT PLUID, IngredientID, Quantity FROM tblRecipeItems ORDER BY ID")),
                      recipes);
            EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM tblPLU")).isEmpty());
        },
        [&] {
            Exec(QStringLiteral("INSERT INTO tblIngredients (ID, Name, Cost, UnitLabel, TransferUnits, TransferLabel) "
                                "VALUES (1, 'Flour', 1.25, 'kg', 10, 'bag')"));
            Exec(QStringLiteral("INSERT INTO tblRecipeItems (PLUID, IngredientID, Quantity) VALUES (10, 1, 2)"));
            recipes = Rows(QStringLiteral("SELECT PLUID, IngredientID, Quantity FROM tblRecipeItems ORDER BY ID"));
            prd = FileBytes(Tables().Products->DataFile());
            cat = FileBytes(Tables().Categories->DataFile());
            trm = FileBytes(Tables().Terminals->DataFile());
        });
}


TEST(ProductFormRules, BarcodeCounts)
{
    const struct {
        const char* codes;
        int count;
    } cases[] = {
        {"", 0},           {";123", 0},        {" 123", 0},          {"'123", 0},
        {"123", 1},        {"123;456", 2},     {"123;456;789", 3},   {"123;", 1},
        {"123;;456", 1},   {"123; 456", 1},    {"123 456;789", 2},   {"12345678901234567;8", 2},
    };
    for (const auto& c : cases) {
        char codes[300] = {};
        std::strncpy(codes, c.codes, sizeof codes - 1);
        EXPECT_EQ(CountBarcodes(codes, sizeof codes), c.count) << c.codes;
    }
    EXPECT_DOUBLE_EQ(GrossMarginPercent(250, 200), 25.0);
    EXPECT_DOUBLE_EQ(GrossMarginPercent(250, 0), 0.0);
    EXPECT_EQ(CostCents(1.25 * 2 + 0.333 * 3), 350);
    EXPECT_EQ(CostCents(3.494), 349);
}

TEST_F(ProductFormProgram, EditorRules)
{
    RunCommand4([&](TfrmPLU& f) {
        // GM% of a price of 2.50 on a cost of 2.00.
        f.FocusProductRow(f.ProductRow(10));
        f.pgePLU->setCurrentWidget(f.tabStockIngredients);
        f.edtCost->setFocus();
        f.edtCost->selectAll();
        QTest::keyClicks(f.edtCost, QStringLiteral("2.00"));
        EXPECT_EQ(f.FocusedProduct()->Cost, 200);
        f.pgePLU->setCurrentWidget(f.tabPrices);
        EditCell(f.PriceGrid(), 1, 1, QStringLiteral("2.50"));
        EXPECT_EQ(f.GMPText(2), QStringLiteral("25.00"));
        EXPECT_EQ(f.GMPText(1), QStringLiteral("400.00")) << "10.00 on 2.00";

        f.pgeProducts->setCurrentWidget(f.tabCategory);
        f.FocusCategoryRow(f.CategoryRow(1));
        // A product as link 1 disables link 2 and clears it; a category enables it again.
        auto choose = [](QComboBox* box, qint32 id) {
            box->setCurrentIndex(box->findData(id));
            emit box->activated(box->currentIndex());
        };
        choose(f.cbxLink2, 20005);
        EXPECT_EQ(f.FocusedCategory()->Link2, 20005);
        choose(f.cbxLink1, 11);
        EXPECT_EQ(f.FocusedCategory()->Link1, 11);
        EXPECT_FALSE(f.cbxLink2->isEnabled());
        EXPECT_EQ(f.FocusedCategory()->Link2, 0);
        EXPECT_EQ(f.cbxLink1->findData(10), -1) << "the category's own products are not offered";
        choose(f.cbxLink1, 20002);
        EXPECT_TRUE(f.cbxLink2->isEnabled());
        EXPECT_EQ(f.cbxLink2->findData(20002), -1) << "link 1's category is not offered as link 2";
        choose(f.cbxLink1, 0);

        // 50 modifiers at most.
        for (int i = 0; i < 51; ++i)
            QTest::mouseClick(f.JvXPButton11, Qt::LeftButton);
        EXPECT_EQ(f.Modifiers().size(), 50u);
        ASSERT_FALSE(boxes_->Boxes().empty());
        EXPECT_EQ(boxes_->Boxes().back().text, QStringLiteral("A category holds at most 50 modifiers."));
        f.FocusCategoryRow(f.CategoryRow(2));
        f.FocusCategoryRow(f.CategoryRow(1));
        EXPECT_EQ(f.Modifiers().size(), 50u) << "kept over a focus change";
        EXPECT_EQ(f.FocusedCategory()->ModifierCount, 50);

        // Category ids: 254 taken, 255 not; renumbering moves products and links.
        const int row2 = f.CategoryRow(2);
        EditCell(f.CategoryGrid(), row2, 0, QStringLiteral("255"));
        EXPECT_EQ(f.CategoryRows()[std::size_t(row2)], 2);
        EditCell(f.CategoryGrid(), row2, 0, QStringLiteral("254"));
        EXPECT_EQ(f.CategoryRows()[std::size_t(row2)], 254);
        f.FocusCategoryRow(f.CategoryRow(1));
        choose(f.cbxLink1, 20005);
        const int row5 = f.CategoryRow(5);
        EditCell(f.CategoryGrid(), row5, 0, QStringLiteral("9"));
        EXPECT_EQ(f.CategoryRows()[std::size_t(row5)], 9);
        const auto* chips = reinterpret_cast<const ProdStruct*>(f.WorkingProducts()->FindRecord(12));
        EXPECT_EQ(chips->Category, 9);
        const auto* food = reinterpret_cast<const CategoryStruct*>(f.WorkingCategories()->FindRecord(1));
        EXPECT_EQ(food->Link1, 20009);
        EXPECT_EQ(reinterpret_cast<const ProdStruct*>(f.WorkingProducts()->FindRecord(11))->Category, 254);

        // The link trees: A to B to A shows the loop; a product dropped on a category that
        // links a category is refused.
        auto* drink = reinterpret_cast<CategoryStruct*>(f.WorkingCategories()->FindRecord(254));
        drink->Link1 = 20001;
        f.pgeProducts->setCurrentWidget(f.tabLinking);
        QTreeWidgetItem* a = f.LinkRoot(1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(TfrmPLU::NodeImage(a), 3);
        ASSERT_EQ(a->childCount(), 1);
        QTreeWidgetItem* b = a->child(0);
        EXPECT_EQ(b->text(0), QStringLiteral("Snacks"));
        EXPECT_EQ(TfrmPLU::NodeImage(b), 4);
        QTreeWidgetItem* root254 = f.LinkRoot(254);
        ASSERT_NE(root254, nullptr);
        ASSERT_EQ(root254->childCount(), 1);
        QTreeWidgetItem* loopA = root254->child(0);
        ASSERT_EQ(loopA->childCount(), 1);
        EXPECT_EQ(TfrmPLU::NodeImage(loopA->child(0)), 4);
        ASSERT_EQ(loopA->child(0)->childCount(), 0);
        // 254 -> 1 -> 9, and 1 -> 9: no loop; make 9 link to 254 for one.
        reinterpret_cast<CategoryStruct*>(f.WorkingCategories()->FindRecord(9))->Link1 = 20254;
        f.RefreshLinkTree();
        QTreeWidgetItem* loop = f.LinkRoot(254)->child(0)->child(0)->child(0);
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(TfrmPLU::NodeImage(loop), 7);
        EXPECT_EQ(loop->childCount(), 0);

        const std::size_t before = boxes_->Boxes().size();
        f.trvCatProd->setCurrentItem(f.ProductNode(10));
        f.trvCatLink->scrollToItem(f.LinkRoot(1));
        Drop(f.trvCatLink, f.LinkRoot(1), QStringLiteral("trvCatProd"));
        ASSERT_EQ(boxes_->Boxes().size(), before + 1);
        EXPECT_EQ(boxes_->Boxes().back().text,
                  QStringLiteral("Unable to add a link to the current category. (Maximum of 1 PLU link & 2 Category links)."));
        EXPECT_EQ(food->Link1, 20009);
        EXPECT_EQ(food->Link2, 0);
        // Removing B under A clears A's link.
        f.trvCatLink->setCurrentItem(f.LinkRoot(1)->child(0));
        f.Delete1Click();
        EXPECT_EQ(food->Link1, 0);
        EXPECT_EQ(food->Changed, 1);
    });
}

TEST_F(ProductFormProgram, RenumberingAndTheRememberedRows)
{
    int pass = 0;
    RunCommand4(
        [&](TfrmPLU& f) {
            if (pass++ == 0) {
                const int row = f.ProductRow(10);
                EditCell(f.ProductGrid(), row, 0, QStringLiteral("19501"));
                EXPECT_EQ(f.ProductList()[std::size_t(row)].PLU, 10);
                EditCell(f.ProductGrid(), row, 0, QStringLiteral("11"));
                EXPECT_EQ(f.ProductList()[std::size_t(row)].PLU, 10) << "11 is taken";
                EditCell(f.ProductGrid(), row, 0, QStringLiteral("40"));
                EXPECT_EQ(f.ProductList()[std::size_t(row)].PLU, 40);
                f.FocusProductRow(2);
                f.pgeProducts->setCurrentWidget(f.tabCategory);
                f.FocusCategoryRow(1);
                QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            } else {
                EXPECT_EQ(f.ProductGrid()->SelectedIndex(), 2);
                f.pgeProducts->setCurrentWidget(f.tabCategory);
                EXPECT_EQ(f.CategoryGrid()->SelectedIndex(), 1);
                QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
            }
        },
        [&] {
            EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM tblPLU WHERE ID = 10")).isEmpty());
            EXPECT_EQ(Rows(QStringLiteral("SELECT Description FROM tblPLU WHERE ID = 40")).size(), 1);
            EXPECT_TRUE(StoredRecord(Tables().Products, 10).isEmpty());
            ProdStruct p;
            std::memcpy(&p, StoredRecord(Tables().Products, 40).constData(), sizeof p);
            EXPECT_EQ(ReadField(p.Name), QStringLiteral("Burger"));
            EXPECT_EQ(p.FormerID, 10);
            EXPECT_EQ(Till(10).Flags[kFlagButton], 1) << "a renumbered stored product sends everything";
        },
        [&] { Exec(QStringLiteral("INSERT INTO tblPLU (ID, Description) VALUES (10, 'Burger')")); }, 2);
}

TEST_F(ProductFormProgram, FamiliesAndRecipesReachTheStoreAtOK)
{
    // Area 1 sells family 3; terminals 10-12 are in area 1.
    AreaStruct area;
    InitLocationRecord(area);
    area.ID = 1;
    area.Family = 3;
    ASSERT_TRUE(Tables().Areas->AddRecord(&area));
    ASSERT_TRUE(Tables().Areas->SaveToFile());
    RunCommand4(
        [&](TfrmPLU& f) {
            // Ticked and unticked on the product's family page: nothing to write.
            f.FocusProductRow(f.ProductRow(11));
            f.pgePLU->setCurrentWidget(f.tabPLUFamily);
            f.SetProductFamily(0, true);
            EXPECT_TRUE(f.ProductInFamily(11, 2));
            f.SetProductFamily(0, false);
            // Chips joins family 2 on the Family tab.
            f.pgeProducts->setCurrentWidget(f.tabFamily);
            f.FocusFamilyRow(0);
            EXPECT_EQ(f.FamilySelected(), (std::vector<qint32>{10}));
            const auto& unsel = f.FamilyUnselected();
            const auto at = std::find(unsel.begin(), unsel.end(), 12);
            ASSERT_NE(at, unsel.end());
            f.UnSelFamilyGrid()->GridView()->selectRow(int(at - unsel.begin()));
            QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
            EXPECT_EQ(f.FamilySelected(), (std::vector<qint32>{10, 12}));
            // Family 3 goes.
            f.FocusFamilyRow(1);
            QTest::mouseClick(f.JvXPButton8, Qt::LeftButton);
            // A recipe for Cola: 2 of an ingredient at 1.25 and 3 at 0.333.
            f.pgeProducts->setCurrentWidget(f.tabPLU);
            f.FocusProductRow(f.ProductRow(11));
            f.pgePLU->setCurrentWidget(f.tabStockIngredients);
            ASSERT_EQ(f.RecipeCandidates().size(), 2u);
            f.PUnSelRecipeGrid()->GridView()->selectAll();
            QTest::mouseClick(f.BitBtn10, Qt::LeftButton);
            ASSERT_EQ(f.RecipeItems().size(), 2u);
            EditCell(f.PSelRecipeGrid(), 0, 1, QStringLiteral("2"));
            EditCell(f.PSelRecipeGrid(), 1, 1, QStringLiteral("3"));
            EXPECT_EQ(f.FocusedProduct()->Cost, 350);
            EXPECT_TRUE(f.edtCost->isReadOnly());
            Grab(f, QStringLiteral("frmPLU_recipe"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] {
            EXPECT_EQ(Rows(QStringLiteral("SELECT FamilyID, PLUID FROM tblPLUFamily ORDER BY FamilyID, PLUID")),
                      (QList<QStringList>{{"2", "10"}, {"2", "12"}}));
            EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM tblStockFamily ORDER BY ID")), (QList<QStringList>{{"2"}}));
            EXPECT_EQ(Rows(QStringLiteral("SELECT PLUID, IngredientID, Quantity FROM tblRecipeItems ORDER BY IngredientID")),
                      (QList<QStringList>{{"11", "1", "2"}, {"11", "2", "3"}}));
            ProdStruct p;
            std::memcpy(&p, StoredRecord(Tables().Products, 11).constData(), sizeof p);
            EXPECT_EQ(p.Cost, 350);
            EXPECT_EQ(Rows(QStringLiteral("SELECT Cost FROM tblPLU WHERE ID = 11")), (QList<QStringList>{{"350"}}));
            for (int till : {10, 11, 12})
                EXPECT_EQ(Till(till).Flags[kWordForceUpdate], 1) << "family 3 of the area went";
        },
        [&] {
            Exec(QStringLiteral("INSERT INTO tblStockFamily (ID, Name) VALUES (2, 'Lunch'), (3, 'Bar')"));
            Exec(QStringLiteral("INSERT INTO tblPLUFamily (FamilyID, PLUID) VALUES (2, 10), (3, 11)"));
            Exec(QStringLiteral("INSERT INTO tblIngredients (ID, Name, Cost, UnitLabel, TransferUnits, TransferLabel) "
                                "VALUES (1, 'Syrup', 1.25, 'l', 1, 'box'), (2, 'Gas', 0.333, 'g', 1, 'box')"));
        });
}

TEST_F(ProductFormProgram, AFailedStoreWriteChangesNothingAndKeepsTheFormOpen)
{
    QByteArray prd, trm;
    RunCommand4(
        [&](TfrmPLU& f) {
            f.FocusProductRow(f.ProductRow(11));
            EditCell(f.ProductGrid(), f.ProductRow(11), 1, QStringLiteral("Lemonade"));
            f.pgePLU->setCurrentWidget(f.tabPLUFamily);
            f.SetProductFamily(0, true);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible()) << "the form stays open";
            ASSERT_FALSE(boxes_->Boxes().empty());
            EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QStringLiteral("The product changes could not be saved")));
            EXPECT_EQ(f.WorkingTerminals()->Count(), 3u);
            QTest::mouseClick(f.cmbCancel, Qt::LeftButton);
        },
        [&] {
            EXPECT_EQ(FileBytes(Tables().Products->DataFile()), prd);
            EXPECT_EQ(FileBytes(Tables().Terminals->DataFile()), trm);
            EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM tblPLU")).isEmpty()) << "the mirror rolled back";
            EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM tblPLUFamily")).isEmpty());
        },
        [&] {
            Exec(QStringLiteral("INSERT INTO tblStockFamily (ID, Name) VALUES (2, 'Lunch')"));
            Exec(QStringLiteral("CREATE TRIGGER refuse_family BEFORE INSERT ON tblPLUFamily "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            prd = FileBytes(Tables().Products->DataFile());
            trm = FileBytes(Tables().Terminals->DataFile());
        });
}


// The program's journal so far.
QString Journal()
{
    FlushActivityQueue();
    QFile f(ActivityJournalName());
    if (!f.open(QIODevice::ReadOnly))
        f.setFileName(QDir(qEnvironmentVariable("BRENVAULT_HOME")).filePath(ActivityJournalName()));
    return f.isOpen() || f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

TEST_F(ProductFormProgram, ReportPeriodsFromTheEditMenu)
{
    std::vector<std::unique_ptr<TModule>> joining;
    joining.push_back(UserInterfaceModule());
    joining.push_back(FormsModule());
    TProgram program(std::move(joining));
    program.Start();
    TShellSeams seams = program.Seams();
    TfrmMain window(seams);
    TShellRunner runner(window, seams);
    runner.FormCreate();
    window.LogonClerk();
    Exec(QStringLiteral("INSERT INTO tblReportPeriods (ID, Name) VALUES (1, 'Breakfast'), (2, 'Lunch'), "
                        "(4, 'Late'), (0, 'Never shown')"));
    auto open = [&] { window.OpenForm(QStringLiteral("TfrmReportPeriods")); };
    EXPECT_TRUE(test::DriveModalForm<TfrmReportPeriods>(
        [&](TfrmReportPeriods& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Report Period Setup"));
            EXPECT_EQ(f.Rows().size(), 3u) << "the row of id 0 is not shown";
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            ASSERT_EQ(f.Periods().back().ID, 3);
            EXPECT_EQ(f.Periods().back().Name, QStringLiteral("Period 3"));
            EditCell(f.Grid(), 3, 0, QStringLiteral("Tea's time"));
            EditCell(f.Grid(), 3, 1, QStringLiteral("15:30"));
            f.Grid()->GridView()->selectRow(0);
            QTest::mouseClick(f.btnDelete, Qt::LeftButton);
            Grab(f, QStringLiteral("frmReportPeriods"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_FALSE(f.isVisible());
        },
        open));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, Name FROM tblReportPeriods WHERE ID <> 0 ORDER BY ID")),
              (QList<QStringList>{{"2", "Lunch"}, {"3", "Tea's time"}, {"4", "Late"}}));
    // A failing write is shown and the dialog stays open; Cancel then leaves the table.
    Exec(QStringLiteral("CREATE TRIGGER refuse_period BEFORE INSERT ON tblReportPeriods "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_TRUE(test::DriveModalForm<TfrmReportPeriods>(
        [&](TfrmReportPeriods& f) {
            QTest::mouseClick(f.btnAdd, Qt::LeftButton);
            EXPECT_EQ(f.Periods().back().ID, 1);
            f.Grid()->GridView()->selectRow(0);
            QTest::mouseClick(f.btnDelete, Qt::LeftButton);
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible());
            ASSERT_FALSE(boxes_->Boxes().empty());
            EXPECT_TRUE(boxes_->Boxes().back().text.startsWith(QStringLiteral("The report periods could not be saved")));
        },
        open));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID FROM tblReportPeriods WHERE ID <> 0 ORDER BY ID")),
              (QList<QStringList>{{"2"}, {"3"}, {"4"}})) << "the delete before the failure was rolled back";
    runner.FormDestroy();
}

TEST_F(ProductFormProgram, PrinterErrorsFromPort99)
{
    RunCommand4(
        [&](TfrmPLU& f) { QTest::mouseClick(f.cmbCancel, Qt::LeftButton); },
        [&] {
            IRequestServices* requests = Services().Get<IRequestServices>();
            ASSERT_NE(requests, nullptr);
            auto piece = [&](const QByteArray& data) {
                requests->StartRequest({.What = TTillRequest::PrinterError, .Till = 10, .Text = data});
                QCoreApplication::processEvents();
            };
            QByteArray first(250, 'a');
            first[3] = '\0';
            first[4] = '\0';
            first[10] = '\\';
            piece(first);
            piece(QByteArray(250, 'b'));
            piece(QByteArray(10, 'c'));
            piece(QByteArray("next job\\00"));
            TfrmPrinterError* window = PrinterErrorWindow(false);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Printer Error"));
            ASSERT_EQ(window->Entries().size(), 2u);
            const PEData& job = *window->Entries()[0];
            EXPECT_TRUE(job.Complete);
            EXPECT_EQ(job.Bytes.size(), 510);
            EXPECT_EQ(job.Bytes, first + QByteArray(250, 'b') + QByteArray(10, 'c')) << "NUL and backslash as sent";
            EXPECT_EQ(job.Text().left(12), QStringLiteral("aaa\\00\\00aaa"));
            EXPECT_EQ(job.Text().size(), 514);
            EXPECT_EQ(window->Entries()[1]->Bytes, QByteArray("next job\\00")) << "a literal backslash-00 stays text";
            EXPECT_EQ(job.Source, 10);
            EXPECT_EQ(job.Dest, 0);
            Grab(*window, QStringLiteral("frmPrinterError"));
            window->Refresh1Click();
            EXPECT_EQ(window->cbxOther->currentData().toInt(), 0) << " <Original destination>";
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(PrinterErrorWindow(false), nullptr) << "the next failed job opens a new window";
        });
}

// A job no backup printer took (type 127): the window lists it with its destination and port.
TEST_F(ProductFormProgram, UnprintedJobsShowTheirDestinationAndPort)
{
    RunCommand4(
        [&](TfrmPLU& f) { QTest::mouseClick(f.cmbCancel, Qt::LeftButton); },
        [&] {
            IRequestServices* requests = Services().Get<IRequestServices>();
            ASSERT_NE(requests, nullptr);
            // The request block: till 10, then type 127, printer terminal 20, a byte, port 2, the job.
            const qint32 till = 10;
            QByteArray block(reinterpret_cast<const char*>(&till), 4);
            block += QByteArray("\x7F\x14\x00\x00\x02", 5) + QByteArray("kitchen\0job", 11);
            requests->StartRequest({.What = TTillRequest::PrinterError, .Till = 10, .Mode = TillMsg::NotPrinted, .Text = block});
            QCoreApplication::processEvents();
            TfrmPrinterError* window = PrinterErrorWindow(false);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->Entries().size(), 1u);
            const PEData& job = *window->Entries()[0];
            EXPECT_EQ(job.Source, 10);
            EXPECT_EQ(job.Dest, 20);
            EXPECT_EQ(job.Port, 2);
            EXPECT_TRUE(job.Complete);
            EXPECT_EQ(job.Bytes, QByteArray("kitchen\0job", 11));
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
}

TEST(ProductNotes, AnswersAndReplies)
{
    const auto answers = ParseNotesAnswers(QByteArray("1234, 1 \"ten chars!\"\r\n"
                                                      "1234:2000;\"printed\"\n"
                                                      "1234, 256 \"popup\"\n"
                                                      "1234 x\n") +
                                           QByteArray("5,1,\"") + QByteArray(600, 'n') + "\"\n" +
                                           QByteArray("6, 3 \"a\"\n").repeated(6));
    ASSERT_EQ(answers.size(), 9u) << "nine lines at most";
    EXPECT_EQ(answers[0].Option, 1);
    EXPECT_EQ(answers[0].Notes, QByteArray("ten chars!"));
    EXPECT_EQ(answers[1].Option, 0);
    EXPECT_EQ(answers[1].Notes, QByteArray("printed"));
    EXPECT_EQ(answers[2].Option, 256);
    EXPECT_EQ(answers[3].Option, 0);
    EXPECT_TRUE(answers[3].Notes.isEmpty());
    EXPECT_EQ(answers[4].Notes.size(), 600);

    const auto one = NotesPopupMessages(1, 1234, "ten chars!");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QByteArray::fromHex("440B01D204") + "ten chars!" + QByteArray(1, '\0'));
    EXPECT_EQ(one[0].size(), 16);
    const auto three = NotesPopupMessages(1, 1234, QByteArray(600, 'n'));
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].size(), 256);
    EXPECT_EQ(three[2].size(), 106);
    EXPECT_EQ(NotesPopupMessages(256, 7, "x")[0][2], '\0') << "the option's low byte";
    EXPECT_TRUE(NotesPopupMessages(1, 7, "").empty());
    const auto print = NotesPrintPieces(QByteArray(300, 'p'));
    ASSERT_EQ(print.size(), 2u);
    EXPECT_EQ(print[0].size(), 254);
    EXPECT_EQ(print[1].size(), 48);
}

TEST_F(ProductFormProgram, ProductNotesProgramIsStartedAndKilled)
{
    RunCommand4(
        [&](TfrmPLU& f) { QTest::mouseClick(f.cmbCancel, Qt::LeftButton); },
        [&] {
            IRequestServices* requests = Services().Get<IRequestServices>();
            ASSERT_NE(requests, nullptr);
            // A program that answers: the request file it was given holds "1234, 1".
            const QString folder = home_.File(QStringLiteral("notes"));
            QDir().mkpath(folder);
            const QString answerer = QDir(folder).filePath(QStringLiteral("answer.sh"));
            {
                QFile f(answerer);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("#!/bin/sh\ncp \"$1\" \"$1.seen\"\nprintf '1234, 1 \"ten chars!\"\\n' > \"$2\"\n");
            }
            QFile::setPermissions(answerer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            requests->StartRequest({.What = TTillRequest::ProductNotes, .Till = 12, .A = 1234, .B = 1, .Mode = 1,
                                    .Text = answerer.toLocal8Bit()});
            WaitForNotesExchanges();
            QFile seen(QDir(folder).filePath(QStringLiteral("N12.in.seen")));
            ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
            EXPECT_EQ(seen.readAll(), QByteArray("1234, 1\n"));
            EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("N12.out"))));

            const QString sleeper = QDir(folder).filePath(QStringLiteral("sleep.sh"));
            {
                QFile f(sleeper);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("#!/bin/sh\nexec sleep 30\n");
            }
            QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const int before = NotesProgramTimeout();
            NotesProgramTimeout() = 300;
            QElapsedTimer timer;
            timer.start();
            requests->StartRequest({.What = TTillRequest::ProductNotes, .Till = 12, .A = 1, .Mode = 1,
                                    .Text = sleeper.toLocal8Bit()});
            WaitForNotesExchanges();
            EXPECT_LT(timer.elapsed(), 10000) << "killed, not waited for";
            NotesProgramTimeout() = before;
            requests->StartRequest({.What = TTillRequest::ProductNotes, .Till = 12, .A = 1, .Mode = 1,
                                    .Text = QDir(folder).filePath(QStringLiteral("missing")).toLocal8Bit()});
            WaitForNotesExchanges();
            QCoreApplication::processEvents();
            const QString journal = Journal();
            EXPECT_TRUE(journal.contains(QStringLiteral("Timed-out while waiting for third party PLU Notes response")));
            EXPECT_TRUE(journal.contains(QStringLiteral("Couldn't spawn third party PLU Notes node")));
        });
}

TEST_F(ProductFormProgram, PLUNotesSettingsFromTheEditMenu)
{
    std::vector<std::unique_ptr<TModule>> joining;
    joining.push_back(UserInterfaceModule());
    joining.push_back(FormsModule());
    TProgram program(std::move(joining));
    program.Start();
    TShellSeams seams = program.Seams();
    TfrmMain window(seams);
    TShellRunner runner(window, seams);
    runner.FormCreate();
    window.LogonClerk();
    EXPECT_TRUE(test::DriveModalForm<TfrmPLUNotes>(
        [&](TfrmPLUNotes& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("PLU Notes"));
            // A click on the box itself: the middle of the stretched control lies past its text.
            f.chkPLUNotesEnable->click();
            f.txtPLUNotesApprovalSW->setFocus();
            f.txtPLUNotesApprovalSW->selectAll();
            QTest::keyClicks(f.txtPLUNotesApprovalSW, QStringLiteral("/opt/notes/engine"));
            Grab(f, QStringLiteral("frmPLUNotes"));
            QTest::mouseClick(f.cmbOK, Qt::LeftButton);
        },
        [&] { window.OpenForm(QStringLiteral("TfrmPLUNotes")); }));
    runner.FormDestroy();
    ASSERT_EQ(LoadSettingsFile(), SettingsLoad::Read);
    EXPECT_EQ(SystemSettings().PLUNotesEnable, 1);
    EXPECT_EQ(ReadField(SystemSettings().PLUNotesApprovalSW), QStringLiteral("/opt/notes/engine"));
}

} // namespace
} // namespace bv
