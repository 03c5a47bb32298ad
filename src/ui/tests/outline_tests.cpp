#include "ui/outline.h"
#include "ui_fixture.h"

#include <QTest>
#include <memory>
#include <vector>

namespace bv::test {
namespace {

struct ListItem {
    quint16 page = 0, code = 0;
};

class Outline : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        outline_.resize(260, 240);
        outline_.OnActiveChange = [this](TOvcCustomOutline1&, TOvcOutlineNode* node) {
            active_.push_back(node ? static_cast<ListItem*>(node->Data()) : nullptr);
        };
        outline_.OnExpand = [this](TOvcCustomOutline1&, TOvcOutlineNode* node) { expanded_.push_back(node->Text()); };
        outline_.OnNodeClick = [this](TOvcCustomOutline1&, TOvcOutlineNode* node) { clicked_.push_back(node->Text()); };
        outline_.OnNodeDestroy = [this](TOvcCustomOutline1&, TOvcOutlineNode* node) {
            destroyed_.push_back(static_cast<ListItem*>(node->Data())->code);
        };
        outline_.Sorted = true;
        system_ = outline_.AddChild(nullptr, QStringLiteral("System"), osPlain, &items_[0]);
        rounding_ = outline_.AddChild(system_, QStringLiteral("Rounding"), osPlain, &items_[1]);
        upDown_ = outline_.AddChild(rounding_, QStringLiteral("Up/Down"), osRadio, &items_[2]);
        down_ = outline_.AddChild(rounding_, QStringLiteral("Down"), osRadio, &items_[3]);
        none_ = outline_.AddChild(rounding_, QStringLiteral("None"), osRadio, &items_[4]);
        media_ = outline_.AddChild(system_, QStringLiteral("Media types"), osPlain, &items_[5]);
        check_ = outline_.AddChild(system_, QStringLiteral("Auto logoff"), osCheck, &items_[6]);
        outline_.SetChecked(upDown_, true);
        outline_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&outline_));
    }
    QWidget* View() { return outline_.viewport(); }
    QPoint At(TOvcOutlineNode* node) { return outline_.visualItemRect(node).center(); }

    ListItem items_[7] = {{0, 0}, {18, 20}, {0, 21}, {0, 22}, {0, 23}, {11, 37}, {0, 58}};
    std::vector<ListItem*> active_;
    QStringList expanded_, clicked_;
    std::vector<int> destroyed_;
    // Last, so its nodes are reported while the lists above still exist.
    TOvcCustomOutline1 outline_;
    TOvcOutlineNode *system_ = nullptr, *rounding_ = nullptr, *upDown_ = nullptr, *down_ = nullptr,
                    *none_ = nullptr, *media_ = nullptr, *check_ = nullptr;
};

TEST_F(Outline, NodesExpandAndCollapseAndASelectedNodeGivesItsRecord)
{
    // Each level is kept in caption order.
    EXPECT_EQ(system_->Child(0)->Text(), QStringLiteral("Auto logoff"));
    EXPECT_EQ(system_->Child(1)->Text(), QStringLiteral("Media types"));
    EXPECT_EQ(system_->Child(2)->Text(), QStringLiteral("Rounding"));
    EXPECT_EQ(rounding_->Child(0)->Text(), QStringLiteral("Down"));
    EXPECT_EQ(none_->Level(), 2);

    // Collapsed at first: only the root can be clicked.
    EXPECT_FALSE(system_->isExpanded());
    EXPECT_TRUE(outline_.visualItemRect(media_).isEmpty());
    // A click on the node's arrow opens it.
    const QRect row = outline_.visualItemRect(system_);
    QTest::mouseClick(View(), Qt::LeftButton, {}, QPoint(row.left() - outline_.indentation() / 2, row.center().y()));
    EXPECT_TRUE(system_->isExpanded());
    EXPECT_EQ(expanded_, QStringList{QStringLiteral("System")});

    QTest::mouseClick(View(), Qt::LeftButton, {}, At(media_));
    EXPECT_EQ(outline_.ActiveNode(), media_);
    EXPECT_EQ(outline_.ActiveData(), &items_[5]);
    ASSERT_FALSE(active_.empty());
    EXPECT_EQ(active_.back(), &items_[5]);
    EXPECT_EQ(active_.back()->page, 11);
    EXPECT_EQ(clicked_.back(), QStringLiteral("Media types"));

    // The keyboard walks and opens the tree too.
    outline_.SetActiveNode(rounding_);
    QTest::keyClick(&outline_, Qt::Key_Right);
    EXPECT_TRUE(rounding_->isExpanded());
    EXPECT_EQ(expanded_.back(), QStringLiteral("Rounding"));
    QTest::keyClick(&outline_, Qt::Key_Down);
    EXPECT_EQ(outline_.ActiveData(), &items_[3]);

    // Collapsing the root hides its nodes; the active node moves up to it.
    outline_.SetActiveNode(system_);
    QTest::keyClick(&outline_, Qt::Key_Left);
    EXPECT_FALSE(system_->isExpanded());
    EXPECT_TRUE(outline_.visualItemRect(rounding_).isEmpty());
    EXPECT_EQ(outline_.ActiveData(), &items_[0]);
}

TEST_F(Outline, CheckNodesToggleAndOneRadioNodeOfAGroupIsMarked)
{
    outline_.expandAll();
    EXPECT_TRUE(upDown_->Checked());

    outline_.SetActiveNode(check_);
    QTest::keyClick(&outline_, Qt::Key_Space);
    EXPECT_TRUE(check_->Checked());
    QTest::keyClick(&outline_, Qt::Key_Space);
    EXPECT_FALSE(check_->Checked());

    outline_.SetActiveNode(none_);
    QTest::keyClick(&outline_, Qt::Key_Space);
    EXPECT_TRUE(none_->Checked());
    EXPECT_FALSE(upDown_->Checked());
    EXPECT_FALSE(down_->Checked());
    // Marking the marked one again leaves it marked.
    QTest::keyClick(&outline_, Qt::Key_Space);
    EXPECT_TRUE(none_->Checked());

    outline_.SetChecked(down_, true);
    EXPECT_FALSE(none_->Checked());
    outline_.SetActiveNode(down_);
    Grab(outline_, QStringLiteral("outline"));
}

TEST_F(Outline, EveryNodeIsReportedOnceAsItGoesSoItsRecordCanBeFreed)
{
    outline_.Delete(rounding_);
    EXPECT_EQ(destroyed_, (std::vector<int>{22, 23, 21, 20}));
    EXPECT_EQ(system_->Count(), 2);

    auto other = std::make_unique<TOvcCustomOutline1>();
    std::vector<int> gone;
    other->OnNodeDestroy = [&](TOvcCustomOutline1&, TOvcOutlineNode* node) {
        gone.push_back(static_cast<ListItem*>(node->Data())->code);
    };
    TOvcOutlineNode* root = other->AddChild(nullptr, QStringLiteral("a"), osPlain, &items_[0]);
    other->AddChild(root, QStringLiteral("b"), osCheck, &items_[6]);
    other->SetActiveNode(root);
    other->Clear();
    EXPECT_EQ(gone, (std::vector<int>{58, 0}));
    EXPECT_EQ(other->RootCount(), 0);
    EXPECT_EQ(other->ActiveData(), nullptr);

    // Destroying the outline reports the nodes still in it.
    other->AddChild(nullptr, QStringLiteral("c"), osPlain, &items_[5]);
    gone.clear();
    other.reset();
    EXPECT_EQ(gone, std::vector<int>{37});
}

} // namespace
} // namespace bv::test
