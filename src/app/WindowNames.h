#pragma once

// The component names (objectName) of the windows the program makes itself: the splash and the
// information windows. Each is spelled once
// (kTAboutBox is TAboutBox, as in lang/MainWindowNames.h).
namespace pv::app::names {

inline constexpr char kSplash[] = "Splash";
inline constexpr char kSplashPicture[] = "splash_picture";
inline constexpr char kLblVersion[] = "lbl_version";
inline constexpr char kSplashProgress[] = "splash_progress";

inline constexpr char kTAboutBox[] = "TAboutBox";
inline constexpr char kLblAbout[] = "lbl_about";
inline constexpr char kTFormSupport[] = "TForm_support";
inline constexpr char kMemoSupport[] = "memo_support";
inline constexpr char kBtnInfoOk[] = "btn_info_ok"; // both windows' close button

} // namespace pv::app::names
