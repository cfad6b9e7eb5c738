/*
 * Changes a loaded menu in place by zero-based position, so removing a slot moves the later slots
 * down by one.
 */
#include "project/views/ChannelMenuAdapter.h"

#include "framework/ui/Menu.h"

void CChannelMenuAdapter::SetChannelCaption(int position, int item, const fw::CString& caption)
{
    fw::CMenu* slot = m_menu.GetSubMenu(position);
    if (!slot || item >= slot->GetMenuItemCount())
        return;
    // Replacing an item also sets its id, so the present id is read first and passed back.
    const unsigned id = slot->GetMenuItemID(item);
    slot->ModifyMenu(static_cast<unsigned>(item), fw::MF_BYPOSITION | fw::MF_STRING, id, caption);
}

void CChannelMenuAdapter::RemoveSlot(int position)
{
    m_menu.DeleteMenu(static_cast<unsigned>(position), fw::MF_BYPOSITION);
}
