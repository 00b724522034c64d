// Numbers of the interactive engine's dialogs and controls, shared by the
// resource script and the code (and by the test that drives the pages).
#pragma once

#define IDD_WELCOME 101
#define IDD_DESTINATION 102
#define IDD_PROGRESS 103
#define IDD_FINISH 104
#define IDD_DISK_PROMPT 105
#define IDD_LICENSE 106
#define IDD_INFO 107
#define IDD_CHOICE 108

#define IDC_HEADING 1000
#define IDC_WELCOME_TEXT 1001
#define IDC_TARGET_EDIT 1010
#define IDC_BROWSE 1011
#define IDC_SPACE_NEEDED 1012
#define IDC_SPACE_FREE 1013
#define IDC_PROGRESS_BAR 1020
#define IDC_DISK_TEXT 1021
#define IDC_FILE_TEXT 1022
#define IDC_STATUS_TEXT 1023
#define IDC_FINISH_TEXT 1030
#define IDC_START_PROGRAM 1031
#define IDC_DISK_PROMPT_TEXT 1040
#define IDC_DISK_FOLDER 1041
#define IDC_DISK_BROWSE 1042
#define IDC_DISK_ICON 1043
#define IDC_PICTURE 1050
#define IDC_DESTINATION_TEXT 1051
#define IDC_DESTINATION_GROUP 1052
#define IDC_INFO_TEXT 1060
#define IDC_ACCEPT 1061
#define IDC_DECLINE 1062
#define IDC_OPEN_README 1063
#define IDC_CHOICE_SPACE 1070
#define IDC_COMPONENTS_LABEL 1071
#define IDC_TYPE_FIRST 1080       // one radio button per type, up to 4
#define IDC_COMPONENT_FIRST 1090  // one check box per component, up to 6
