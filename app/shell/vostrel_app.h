// The application object of Vostrel: a dialog application whose whole visible life is one
// modal run of the main dialog, inside its initialisation.
#pragma once

#include <functional>

#include "framework/application.h"

namespace vostrel {

class MainDialog;

// The outside controls the application makes available before its main dialog runs, each
// looked up by name; a library that is not on the device is passed over.
struct ControlLibraries {
  static void StartCom();
  static void StopCom();
  static void StartRichInk();
  // False only when the HTML view control is there and refuses to register.
  static bool RegisterHtmlView(HINSTANCE instance);
};

class VostrelApp : public ce::fw::Application {
 public:
  VostrelApp();

  // Tests watch the main dialog while it runs: called once it is made, before its run.
  using MainDialogObserver = std::function<void(MainDialog&)>;
  void SetMainDialogObserver(MainDialogObserver observer) { observer_ = std::move(observer); }

 protected:
  bool InitInstance() override;
  int ExitInstance() override;

 private:
  MainDialogObserver observer_;
};

// "/minimize" in any letter case, alone: the main dialog starts minimized.
bool AsksToStartMinimized(std::u16string_view command_line);

}  // namespace vostrel
