#pragma once

// The component names (objectName) of the two filter windows, each spelled once (kBtnFilterOk is
// btn_filter_ok, as in lang/MainWindowNames.h). The main window's men_filter, which opens the
// list, is named in lang/MainWindowNames.h.
namespace pv::filters::ui::names {

inline constexpr char kFormFilter[] = "Form_filter";
inline constexpr char kGrpFilter[] = "grp_filter";
inline constexpr char kListViewRules[] = "ListView_rules";
inline constexpr char kBtnFilterNew[] = "btn_filter_new";
inline constexpr char kBtnFilterEdit[] = "btn_filter_edit";
inline constexpr char kBtnFilterDelete[] = "btn_filter_delete";
inline constexpr char kBtnFilterOk[] = "btn_filter_ok";
inline constexpr char kBtnFilterCancel[] = "btn_filter_cancel";

inline constexpr char kFormFilterdefinition[] = "Form_filterdefinition";
inline constexpr char kGrpFilterDefinition[] = "grp_filter_definition";
inline constexpr char kLblFiltername[] = "lbl_filtername";
inline constexpr char kEditFiltername[] = "Edit_filtername";
inline constexpr char kBoxMailFields[] = "box_mail_fields";
inline constexpr char kLblOfmail[] = "lbl_ofmail";
inline constexpr char kBoxMailOperator[] = "box_mail_operator";
inline constexpr char kEditParameter[] = "edit_parameter";
inline constexpr char kBtnFilterdefOk[] = "btn_filterdef_ok";
inline constexpr char kBtnFilterdefCancel[] = "btn_filterdef_cancel";

} // namespace pv::filters::ui::names
