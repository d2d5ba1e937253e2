/*
 * Exports PayOver, which runs the payover dialog over the owner window.
 */
#include <cstdint>

#include "bridge/module_abi.h"
#include "modules/payover/transfer_dialog.h"

extern "C" KAP_EXPORT void PayOver(uint32_t owner) {
  kap::payover::Run(owner);
}

KAP_MODULE(9, PayOver)
