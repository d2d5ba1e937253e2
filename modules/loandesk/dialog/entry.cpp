// The loan desk module's one exported entry.
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/loandesk/dialog/loan_desk_dialog.h"

extern "C" KAP_EXPORT void OpenLoanDesk(uint32_t owner) {
  kap::modules::RunLoanDesk(owner);
}

KAP_MODULE(26, OpenLoanDesk)
