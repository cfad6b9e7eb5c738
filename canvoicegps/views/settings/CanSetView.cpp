/*
 * Shows the CAN settings as a tree with a receive and a send root, and keeps it in step with the
 * grids. m_items holds the item model, and two maps link its items to the widget's rows in both
 * directions. A choice runs through ShowSelection, which fills the message grid and then tells the
 * other views; their changes come back through OnUpdate. m_notify is off while code changes the
 * widget, so that such changes are not taken for the user's. A rebuild replaces the items, so item
 * pointers must not be kept across it.
 */
#include "canvoicegps/views/settings/CanSetView.h"

#include "canvoicegps/CanNodeArray.h"
#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/views/settings/CanNodeUpdate.h"
#include "canvoicegps/views/settings/CanNodeView.h"
#include "canvoicegps/views/settings/CanPageSupport.h"
#include "canvoicegps/views/settings/CanSignalView.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/Collections.h"
#include "framework/core/MenuResource.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/PanelPolling.h"
#include "project/model/ProjectHost.h"

#include <QHeaderView>
#include <QTreeWidget>

FW_IMPLEMENT_DYNCREATE(CCanSetView, fw::CView)

FW_BEGIN_COMMANDS(CCanSetView, fw::CView)
    FW_ON_COMMAND(tablecmd::kDeleteRows, &CCanSetView::OnDelete)
    FW_ON_UPDATE(tablecmd::kDeleteRows, &CCanSetView::OnUpdateDelete)
    FW_ON_COMMAND(cancmd::kExpand, &CCanSetView::OnExpand)
    FW_ON_UPDATE(cancmd::kExpand, &CCanSetView::OnUpdateExpand)
FW_END_COMMANDS

CCanSetView::CCanSetView() = default;
CCanSetView::~CCanSetView() = default;

void CCanSetView::SetGrids(CCanNodeView* messages, CCanSignalView* sigGrid)
{
    m_pMessages = messages;
    m_pSignals = sigGrid;
}

CKIV5980Doc* CCanSetView::GetProjectDoc() const { return dynamic_cast<CKIV5980Doc*>(GetDocument()); }

QWidget* CCanSetView::CreateViewWidget(QWidget* parent)
{
    m_tree = new QTreeWidget(parent);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree widget is the connection's context object, so the connection ends when the widget
    // is destroyed.
    QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_tree, [this] { OnWidgetSelection(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_tree, &QTreeWidget::customContextMenuRequested, m_tree,
                     [this](const QPoint& at) { Guard([&] { OnWidgetMenu(at); }); });
    return m_tree;
}

void CCanSetView::OnInitialUpdate()
{
    fw::CView::OnInitialUpdate();
    Rebuild();
}

// Enters the pair in both maps, then makes a row for each child and recurses, so the whole subtree
// can be looked up from either side.
void CCanSetView::Fill(QTreeWidgetItem* widgetItem, CCanTreeItem* item)
{
    m_byWidget[widgetItem] = item;
    m_widgetOf[item] = widgetItem;
    for (auto& child : item->children) {
        auto* childWidget = new QTreeWidgetItem(widgetItem, QStringList(QString::fromUtf8(child->label.c_str())));
        Fill(childWidget, child.get());
    }
}

// Ends on the receive root and, while m_notify is on, announces that choice. Callers that want
// another item selected choose it afterwards.
void CCanSetView::Rebuild()
{
    if (!RebuildItems())
        return;
    SelectItem(m_items.Root(false));
}

// Remakes the items and their rows but selects nothing: m_selected is null until a caller or an
// update sets it. Returns false, with the tree untouched, when there is no project document or
// widget.
bool CCanSetView::RebuildItems()
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc || !m_tree)
        return false;
    // Clearing the widget can fire its selection signal while the maps are out of date. The old
    // value is restored rather than set to true, so a caller that had switched notification off
    // keeps it off.
    const bool notify = m_notify;
    m_notify = false;
    m_tree->clear();
    m_byWidget.clear();
    m_widgetOf.clear();
    // Both pointers refer to items of the old model and have to go before Build replaces them.
    m_selected = nullptr;
    m_target = nullptr;
    m_items.Build(doc->GetBoxArray());
    for (bool send : {false, true}) {
        CCanTreeItem* root = m_items.Root(send);
        auto* widget = new QTreeWidgetItem(m_tree, QStringList(QString::fromUtf8(root->label.c_str())));
        Fill(widget, root);
    }
    m_notify = notify;
    return true;
}

void CCanSetView::SelectItem(CCanTreeItem* item) { ShowSelection(item, true); }

void CCanSetView::ShowSelection(CCanTreeItem* item, bool notify)
{
    // Select may settle on another item than the one asked for; everything below uses its result.
    // On null the present selection stays.
    CCanTreeItem* end = m_items.Select(item);
    if (!end)
        return;
    m_selected = end;
    if (QTreeWidgetItem* widget = m_widgetOf.count(end) ? m_widgetOf[end] : nullptr) {
        const bool old = m_notify;
        m_notify = false;
        // Single expansion: only the selected path stays open.
        m_tree->collapseAll();
        // The walk starts at the parent, so the chosen row becomes visible while its own children
        // stay closed.
        for (QTreeWidgetItem* up = widget->parent(); up; up = up->parent())
            up->setExpanded(true);
        m_tree->setCurrentItem(widget);
        m_notify = old;
    }
    const CCanTree::Context context = CCanTree::ContextOf(end);
    // The grid is filled before the update goes out, so the other views are told when it already
    // shows the new messages. An item without a message array leaves the grid as it was.
    if (m_pMessages && context.messages)
        m_pMessages->ShowMessages(context.send, context.unitIndex, context.messages, context.message, context.signal);
    // Both switches must be on: the parameter is this call's wish, m_notify the state of the whole
    // view.
    if (notify && m_notify)
        if (CKIV5980Doc* doc = GetProjectDoc()) {
            // The most specific object is sent: the signal if there is one, else the message, else
            // the unit's message array.
            fw::CObject* object = context.signal    ? static_cast<fw::CObject*>(context.signal)
                                  : context.message ? static_cast<fw::CObject*>(context.message)
                                                    : static_cast<fw::CObject*>(context.messages);
            CCanNodeUpdate update(CCanNodeUpdate::kSelected, object, context.send);
            doc->UpdateAllViews(this, kHintCanSettings, &update);
        }
}

void CCanSetView::OnWidgetSelection()
{
    // Changes made by code arrive here too and are dropped; only a choice made in the widget goes
    // further.
    if (!m_notify || !m_tree)
        return;
    QTreeWidgetItem* current = m_tree->currentItem();
    auto found = m_byWidget.find(current);
    if (found != m_byWidget.end())
        ShowSelection(found->second, true);
}

void CCanSetView::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    // These hints can change the set of units, so the tree is built afresh and falls back to the
    // receive root. A unit settings hint without an object is ignored.
    if (hint == kHintConnectionChanged || (hint == kHintUnitSettingsChanged && hintObject)) {
        Rebuild();
        return;
    }
    auto* update = dynamic_cast<CCanNodeUpdate*>(hintObject);
    if (hint != kHintCanSettings || !update || sender == this)
        return;
    switch (update->m_kind) {
    case CCanNodeUpdate::kAdded: {
        Rebuild();
        // The new object has an item only after the rebuild. Its selection refills the message
        // grid but sends no second announcement.
        if (CCanTreeItem* item = m_items.Find(update->m_pObject))
            ShowSelection(item, false);
        break;
    }
    case CCanNodeUpdate::kRenamed:
        if (CCanTreeItem* item = m_items.Find(update->m_pObject)) {
            auto* message = dynamic_cast<C463CanMesNode*>(update->m_pObject);
            auto* signal = dynamic_cast<C463CanMesSignal*>(update->m_pObject);
            // An object that is neither message nor signal keeps its label.
            item->label = message ? message->GetName() : signal ? signal->GetName() : item->label;
            if (m_widgetOf.count(item))
                m_widgetOf[item]->setText(0, QString::fromUtf8(item->label.c_str()));
        }
        break;
    case CCanNodeUpdate::kSelected:
        // Only the tree's mark moves here. Going through ShowSelection would refill the message
        // grid in answer to a choice already made elsewhere.
        if (CCanTreeItem* item = m_items.Find(update->m_pObject)) {
            m_selected = item;
            if (m_widgetOf.count(item)) {
                m_notify = false;
                m_tree->setCurrentItem(m_widgetOf[item]);
                m_notify = true;
            }
        }
        break;
    case CCanNodeUpdate::kDeleted:
        // The paired grids' deletions went through DeleteItems already.
        if (sender != static_cast<fw::CView*>(m_pMessages) && sender != static_cast<fw::CView*>(m_pSignals))
            RebuildKeepingSelection();
        break;
    default:
        break;
    }
}

void CCanSetView::RebuildKeepingSelection()
{
    // The selected object may be among the deleted ones: it is only
    // compared, never used, until found again among the new items.
    const fw::CObject* selected = nullptr;
    if (m_selected)
        selected = m_selected->signal    ? static_cast<const fw::CObject*>(m_selected->signal)
                   : m_selected->message ? static_cast<const fw::CObject*>(m_selected->message)
                                         : static_cast<const fw::CObject*>(m_selected->messages);
    // Stays off across both the rebuild and the new selection. If the old object is no longer
    // found, the receive root takes its place.
    const bool notify = m_notify;
    m_notify = false;
    if (RebuildItems()) {
        CCanTreeItem* again = selected ? m_items.Find(selected) : nullptr;
        ShowSelection(again ? again : m_items.Root(false), false);
    }
    m_notify = notify;
}

// Deletes the items of objects chosen in a grid. Objects without an item in the tree are skipped,
// and no update is sent from here.
void CCanSetView::DeleteItems(const std::vector<fw::CObject*>& objects)
{
    CKIV5980Doc* doc = GetProjectDoc();
    if (!doc)
        return;
    m_notify = false;
    std::vector<fw::CObject*> deleted;
    for (fw::CObject* object : objects)
        if (CCanTreeItem* item = m_items.Find(object))
            m_items.Delete(item, doc->GetBoxArray(), deleted);
    doc->SetModifiedFlag();
    // Removing a message can leave an id unique again, so the duplicate marks are worked out anew.
    doc->GetBoxArray().MarkDuplicateCanIds();
    // The widget's items pointed at what is gone; the grid shows its own
    // selection again.
    RebuildItems();
    m_notify = true;
}

bool CCanSetView::CanDeleteSelected() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    CCanTreeItem* target = CommandTarget();
    return doc && target && !doc->IsEditLocked() && !doc->IsMeasuringProject() &&
           CCanTree::HoldsMessages(target);
}

void CCanSetView::OnUpdateDelete(fw::CCmdUI* ui) { ui->Enable(CanDeleteSelected()); }

void CCanSetView::OnDelete()
{
    // The command may arrive without its update pass, so the conditions are checked again.
    // m_target is cleared on either path, so that it does not steer a later command.
    if (!CanDeleteSelected()) {
        m_target = nullptr;
        return;
    }
    CKIV5980Doc* doc = GetProjectDoc();
    CCanTreeItem* item = CommandTarget();
    m_target = nullptr;
    // What the update needs is copied out first, because the item must not be used once Delete has
    // run.
    const bool send = item->send;
    const int32_t kind = item->kind;
    const int32_t unitIndex = item->unitIndex;
    CCanNodeArray* messages = item->kind == CCanTreeItem::kPort ? item->messages : nullptr;
    m_notify = false;
    std::vector<fw::CObject*> deleted;
    // Lives until the function returns, so it spans the deletion, the rebuild and the update to
    // the other views.
    CPollingPause pause;
    CCanTreeItem* next = m_items.Delete(item, doc->GetBoxArray(), deleted);
    // Remembered as a model object, not as an item: the rebuild makes new items, and Find then
    // locates the one that stands for the same object.
    const fw::CObject* nextObject = !next          ? nullptr
                                    : next->signal ? static_cast<fw::CObject*>(next->signal)
                                    : next->message ? static_cast<fw::CObject*>(next->message)
                                                    : static_cast<fw::CObject*>(next->messages);
    doc->SetModifiedFlag();
    // The widget follows the items; the items are new after the rebuild.
    Rebuild();
    m_notify = true;
    if (CCanTreeItem* again = nextObject ? m_items.Find(nextObject) : nullptr)
        ShowSelection(again, false);
    fw::CObArray list;
    for (fw::CObject* object : deleted)
        list.Add(object);
    // Deleting a port also reports its message array, so a view can tell that the array it shows
    // is concerned.
    if (messages)
        list.Add(messages);
    // The update and its list are locals, so receivers may use them only during the UpdateAllViews
    // call.
    CCanNodeUpdate update(CCanNodeUpdate::kDeleted, &list, send);
    update.m_itemKind = kind;
    update.m_unitIndex = unitIndex;
    doc->UpdateAllViews(this, kHintCanSettings, &update);
}

void CCanSetView::OnExpand()
{
    // Taken over and cleared at once, since selecting below may rebuild or notify, and the menu's
    // target serves one command only.
    CCanTreeItem* target = m_target;
    m_target = nullptr;
    if (target && target != m_selected) {
        // Choosing it opens it, as a click would.
        SelectItem(target);
        // ShowSelection leaves the chosen row closed, so it is opened here.
        if (m_widgetOf.count(target))
            m_widgetOf[target]->setExpanded(true);
        return;
    }
    if (!m_selected || !m_widgetOf.count(m_selected) || m_selected->children.empty())
        return;
    QTreeWidgetItem* widget = m_widgetOf[m_selected];
    // With no other target the selected row toggles, which is why one command serves both
    // captions.
    widget->setExpanded(!widget->isExpanded());
}

void CCanSetView::OnUpdateExpand(fw::CCmdUI* ui)
{
    CCanTreeItem* target = CommandTarget();
    ui->Enable(target && !target->children.empty());
}

void CCanSetView::OnWidgetMenu(const QPoint& at)
{
    QTreeWidgetItem* widget = m_tree->itemAt(at);
    // Over empty space itemAt gives null, which is not in the map, and the menu opens without a
    // clicked item.
    auto found = m_byWidget.find(widget);
    const QPoint global = m_tree->viewport()->mapToGlobal(at);
    ShowContextMenu(found != m_byWidget.end() ? found->second : nullptr, fw::CPoint(global.x(), global.y()));
}

unsigned CCanSetView::ShowContextMenu(CCanTreeItem* clicked, fw::CPoint screen)
{
    // The tree becomes the active view first, so that it is the one to receive the menu's
    // commands.
    if (auto* frame = GetParentFrame())
        frame->SetActiveView(this);
    canpage::EnsureCanMenus();
    fw::CMenu menu;
    fw::CMenu* popup = menu.LoadMenu(kContextMenu) ? menu.GetSubMenu(0) : nullptr;
    if (!popup)
        return 0;
    // The caption follows the clicked item if it has children, otherwise the selected one. If that
    // row is open, position 0 is deleted and the collapse caption stays; if it is closed, position
    // 1 goes.
    CCanTreeItem* fitted = clicked && !clicked->children.empty() ? clicked : m_selected;
    const bool open = fitted && !fitted->children.empty() && m_widgetOf.count(fitted) &&
                      m_widgetOf[fitted]->isExpanded();
    // "展開" stands first, "折りたたみ" second; one of them goes.
    popup->DeleteMenu(open ? 0 : 1, fw::MF_BYPOSITION);
    // The commands' update pass sees the item the menu was opened over.
    m_target = clicked;
    const unsigned id =
        popup->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_RIGHTBUTTON | fw::TPM_RETURNCMD, screen.x, screen.y, this);
    if (id != tablecmd::kDeleteRows && id != cancmd::kExpand)
        m_target = nullptr;
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending it, so the command is
    // dispatched by hand. An id of 0 means nothing was chosen.
    if (id != 0)
        OnCmdMsg(id, fw::CN_COMMAND, nullptr, nullptr);
    m_target = nullptr;
    return id;
}
