#pragma once
// The site tree of the location manager's dialogs as the main window's "Site Manager" page at a
// corporate site: the shell and the dialogs do not reach each other, so the program joins them.

#include "dialogs/venue/site_tree_tab.h"
#include "platform/service_registry.h"
#include "shell/program_services.h"
#include "shell/shell_seams.h"

#include <QPointer>
#include <QTabWidget>
#include <memory>

namespace bv {

class TSiteManagerSeam final : public ISiteManager {
public:
    QWidget* PlaceSiteTree(QTabWidget* pageControl, const QString& caption, int clerkLogicalID) override
    {
        // A new window has a page control of its own.
        if (tree_ && host_ != pageControl)
            tree_.reset();
        if (!tree_) {
            host_ = pageControl;
            tree_ = std::make_unique<TddSiteQuantumTreeListTab>(nullptr);
            tree_->InitializePC(pageControl);
            tree_->InitializeCaption(caption);
        }
        tree_->InitializeSystemClerk(clerkLogicalID);
        tree_->ExecuteReloadData();
        return tree_->Frm->tabBASE;
    }
    void ReloadSiteTree() override
    {
        if (tree_ && host_)
            tree_->ExecuteReloadDataFromExternal();
    }
    // Before the window goes: the page leaves its page control with the tree.
    void Release() { tree_.reset(); }

private:
    std::unique_ptr<TddSiteQuantumTreeListTab> tree_;
    QPointer<QTabWidget> host_;
};

class TSiteManagerModule final : public TModule {
public:
    const char* Name() const override { return "sitemanager"; }
    void Init(TServiceRegistry& r) override { r.Provide<ISiteManager>(&seam_); }
    void Stop() override { seam_.Release(); }

private:
    TSiteManagerSeam seam_;
};

inline std::unique_ptr<TModule> SiteManagerModule()
{
    return std::make_unique<TSiteManagerModule>();
}

} // namespace bv
