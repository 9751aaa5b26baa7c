/*
 * Builds the library's resource table: the nine strings the hooks show, numbered as in
 * reboot_ids.h, and the restart program as raw data under its resource number. The hooks' file
 * hands this table to g_resources, which keeps it for the library's life.
 */
#include "installer/res/reboot_resources.h"

#include "ce/resources.h"
#include "installer/reboot_ids.h"
#include "kernel/embedded_files.h"

namespace reboot::res {

ce::ResourceTable MakeRebootResources() {
  ce::ResourceTable table;
  // The restart question takes three %s in order: the finishing text, the platform type and the
  // device's name, as AskToRestart fills them.
  table.AddStrings({
      {kFinishInstallString, u"You need to reboot (warm reset) device to finish installation!"},
      {kFinishUninstallString, u"You need to reboot (warm reset) device to finish uninstallation!"},
      {kCaptionString, u"Vostrel installer"},
      {kWrongPlatformString,
       u"Vostrel and printer driver requires WindowsCE ver 3.0 running on PocketPC or PocketPC 20002!"},
      {kMissingLibraryString,
       u"Missing some important system libarary!\nDo You want to continue with installation (some or all "
       u"parts can not run correctly)?"},
      {kNoSocketsString, u"IrDA print will not be possible!\nDo You want to continue with installation?"},
      {kRestartQuestionString,
       u"%s\nDo You want to try to reboot the '%s %s' now?\nIf the device does not respond for a long time "
       u"reset it manually (see your PDA manual)."},
      {kCloseProgramsInstallString,
       u"Please close all running programs! Installation and/or reset might cause loosing the unsaved "
       u"programs data.\nDo You want to continue with installation?"},
      {kCloseProgramsUninstallString,
       u"Please close all running programs! Uninstallation and/or reset might cause loosing the unsaved "
       u"programs data.\nDo You want to continue with uninstallation?"},
  });
  std::span<const BYTE> restart_program = ce::FindEmbeddedFile("RestartProgram");
  // Without the embedded file no resource is added, so StartRestartProgram finds nothing and
  // OfferRestart restarts the handheld itself.
  if (!restart_program.empty()) table.Add(RT_RCDATA, kRestartProgramResource, restart_program);
  return table;
}

}  // namespace reboot::res
