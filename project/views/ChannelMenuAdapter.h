#pragma once

// The project's channel captions written into a loaded unit-channel menu.

#include "project/model/ChannelMenu.h"

namespace fw {
class CMenu;
}

class CChannelMenuAdapter final : public IChannelMenu {
public:
    explicit CChannelMenuAdapter(fw::CMenu& menu) : m_menu(menu) {}
    void SetChannelCaption(int position, int item, const fw::CString& caption) override;
    void RemoveSlot(int position) override;

private:
    fw::CMenu& m_menu;
};
