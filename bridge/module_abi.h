#pragma once

// The binary contract between the game program and a module library. Linux
// has no import by ordinal, so every module exports, besides its one entry,
// a descriptor that carries the entry's ordinal. Plain C so that any module
// can provide it.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KAP_MODULE_ABI_VERSION 1u
#define KAP_MODULE_DESCRIPTOR_SYMBOL "kapitalia_module_descriptor"

// The one entry of a module: the owner window (0 for none), no result,
// returns after the module's modal dialog has closed.
typedef void (*KapModuleEntry)(uint32_t owner);

typedef struct KapModuleDescriptor {
  uint32_t abi_version;
  uint32_t ordinal;
  const char* entry_name;
  KapModuleEntry entry;
} KapModuleDescriptor;

#ifdef __cplusplus
}
#endif

#define KAP_EXPORT __attribute__((visibility("default")))

// Declares a module's descriptor; use once per module library, next to the
// entry's definition: KAP_MODULE(26, OpenLoanDesk)
// The build declares each module's ordinal too (KAP_MODULE_ORDINAL); the two
// must agree.
#ifdef KAP_MODULE_ORDINAL
#define KAP_MODULE_AGREES(ordinal)               \
  static_assert((ordinal) == KAP_MODULE_ORDINAL, \
                "module ordinal differs from its build declaration");
#else
#define KAP_MODULE_AGREES(ordinal)
#endif
#define KAP_MODULE(ordinal, entry_function)                                       \
  KAP_MODULE_AGREES(ordinal)                                                      \
  extern "C" KAP_EXPORT const KapModuleDescriptor kapitalia_module_descriptor = { \
      KAP_MODULE_ABI_VERSION, (ordinal), #entry_function, &entry_function};
