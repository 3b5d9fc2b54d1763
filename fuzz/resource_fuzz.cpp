// Fuzz target: the readers of resource data.  The bytes are searched as a
// program file for embedded resources, read as a whole
// .res (and its resources looked up as the programs do), and each reader of
// one resource (dialog template, menu, accelerator table, icon picture) is
// run over them too; a template that reads is written back to the same
// bytes' meaning.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/dialog_template.h"
#include "platform/win/menu_template.h"
#include "platform/win/resource.h"
#include "platform/win/resource_icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (HMODULE module = CreateResourceModule(data, size)) {
    // The ids the seeds use (tests/platform/resources/test.rc).
    const int ids[] = {1, 101, 102, 103, 300, 400, 401, 500, 600, 601, 700};
    for (int id : ids) {
      DialogTemplate dialog;
      MenuTemplate menu;
      std::vector<ACCEL> accel;
      LoadDialogTemplate(module, MAKEINTRESOURCEA(id), dialog);
      LoadMenuTemplate(module, MAKEINTRESOURCEA(id), menu);
      LoadAcceleratorTable(module, MAKEINTRESOURCEA(id), accel);
      HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
      if (r != nullptr && LockResource(LoadResource(module, r)) == nullptr) __builtin_trap();
    }
    char text[64];
    for (UINT id = 0; id < 40; ++id) LoadStringA(module, id, text, sizeof text);
    DialogTemplate named;
    LoadDialogTemplate(module, "TestDialog", named);
    if (!ReleaseResourceModule(module)) __builtin_trap();
  }

  std::vector<std::pair<const BYTE*, std::size_t>> blobs;
  if (FindEmbeddedResources(data, size, blobs))
    for (const auto& [p, n] : blobs)
      if (p < data || p + n > data + size) __builtin_trap();

  DialogTemplate dialog;
  std::string error;
  if (ParseDialogTemplate(data, size, dialog, &error)) {
    const std::vector<BYTE> written = WriteDialogTemplate(dialog);
    DialogTemplate again;
    if (!ParseDialogTemplate(written.data(), written.size(), again) || !(again == dialog)) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal says why
  }
  MenuTemplate menu;
  ParseMenuTemplate(data, size, menu);
  std::vector<ACCEL> accel;
  ParseAcceleratorTable(data, size, accel);
  IconPicture picture;
  if (ReadIconPicture(data, size, picture) &&
      picture.argb.size() != static_cast<size_t>(picture.width) * picture.height)
    __builtin_trap();
  return 0;
}
