#pragma once
// Services of the lower layers that the editor uses: the stores and their keys, the key matching, the
// Alt + numpad conversion, the shared fonts, the scroll bar, the time-stamp template functions and
// the wait message.
#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "core/TaskScheduler.h"
#include "input/Hotkeys.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"
