// Texts are UTF-8. Spaces inside the quotes belong to the texts (the server-port captions begin
// with six spaces; "Remaining time: " and "Forced up " end with one).
#include "i18n/core/language_rows.h"

#include <array>

namespace ledcard::i18n {
namespace {

// One row a key, its three texts side by side:
// clang-format off
constexpr std::array<LanguageRow, 107> kRows{{
    // Group 0: captions of the main window's section panels
    {0, 0, "pn_size_set", {}, "常规参数", "普通參數", "Size Setting"},
    {0, 0, "pn_comm_interface", {}, "通讯接口", "通訊接口", "Comm Interface"},
    {0, 0, "pn_IP_address", {}, "IP地址", "IP地址", "IP Address"},
    {0, 0, "pn_internal_code", {}, "内部码", "內部碼", "Internal Code"},
    {0, 0, "pn_softwear_version", {}, "软件版本", "應用版本", "Version"},
    {0, 0, "pn_mac_addr", {}, "Mac地址", "Mac地址", "Mac Address"},
    {0, 0, "pn_server_cfg", "pn_server_set", "服务器配置", "服務器設定", "Server Set"},
    {0, 0, "pn_dns_server", {}, "DNS服务器", "DNS服務器", "DNS Server"},
    {0, 0, "pn_server_Port", {}, "      服务器端口", "      服務器端口", "      Server Port"},
    // Group 1: main menu and pop-up menu captions, looked up by item name
    {1, 0, "menu_main_config", {}, "配置(&C)", "設定(&C)", "Configuration(&C)"},
    {1, 0, "menu_sub_search_device", {}, "搜索设备(&S)", "搜索設備(&S)", "Search devices(&S)"},
    {1, 0, "menu_sub_search_device_assign_ip", {}, "指定IP地址搜索设备(&A)", "使用IP地址搜索設備(&A)", "Search devices by IP(&A)"},
    {1, 0, "menu_sub_network", {}, "网卡选择(&N)", "網卡選擇(&N)", "Choice network(&N)"},
    {1, 0, "menu_sub_clear_device_list", {}, "清空设备列表(&L)", "清空設備列表(&L)", "Clear device-list(&L)"},
    {1, 0, "menu_sub_languge", {}, "语言", "語言", "Languge"},
    {1, 0, "menu_sub_simplechn", {}, "简体中文", "普通中文", "Simple Chiness"},
    {1, 0, "menu_sub_traditionalchn", {}, "繁体中文", "繁體中文", "Traditional Chiness"},
    {1, 0, "menu_sub_english", {}, "英文", "英文", "English"},
    {1, 0, "menu_sub_exit", {}, "退出(&E)", "退出(&E)", "Exit(&E)"},
    {1, 0, "menu_main_help", {}, "帮助(&H)", "幫助(&H)", "Help(&H)"},
    {1, 0, "menu_sub_about", {}, "关于...(&A)", "關於...(&A)", "About...(&A)"},
    // Group 2: captions of the three main-window buttons
    {2, 0, "btn_search_device", {}, "搜索设备", "搜索設備", "Search devices"},
    {2, 0, "btn_submit_change", {}, "提交更改", "提交更改", "Submit changes"},
    {2, 0, "btn_refresh", {}, "刷新", "刷新", "Refresh"},
    // Group 3: rows of the size and display parameter list
    {3, 0, "item_pixels_width", {}, "像素宽度", "像素長度", "Pixels Width"},
    {3, 1, "item_pixels_height", {}, "像素高度", "像素高度", "Pixels Height"},
    {3, 2, "item_pixels_color", {}, "像素颜色", "像素色", "Pixels Color"},
    {3, 3, "item_scan_mode", {}, "扫描方式", "掃描方式", "Scan Mode"},
    {3, 4, "item_day_bright", {}, "白天亮度", "白天亮度", "Day Brightness"},
    {3, 5, "item_night_bright", {}, "晚上亮度", "晚上亮度", "Night Brightness"},
    {3, 6, "item_OE_signal", {}, "OE信号", "OE", "OE Signal"},
    {3, 7, "item_data_bit", {}, "数据高低", "數據高低", "Data Bit"},
    {3, 8, "item_display", {}, "显示内容", "顯示內容", "Display Content"},
    {3, 9, "item_clock_frequency", {}, "时钟频率", "時率", "Clock Frequency"},
    {3, 10, "item_line_order", {}, "行顺序", "行序", "Row Order"},
    {3, 11, "item_empty_show", {}, "内容为空时显示", "內容為空時顯示", "Display when Empty"},
    // Group 4: rows of the communication parameter list
    {4, 0, "item_comm_interface", {}, "通讯接口", "通信接口", "Comm Interface"},
    {4, 1, "item_baud_rate", {}, "串口通讯率", "串口通信率", "Baud Rate"},
    {4, 2, "item_network_speed", {}, "网络速度", "網絡速度", "Net Speed"},
    {4, 3, "item_display_conversion", {}, "长屏显示转换", "長屏顯示轉換", "Display Conversion"},
    {4, 4, "item_485_addr", {}, "485地址", "485地址", "485 address"},
    // Group 5: rows of the card address list
    {5, 0, "item_card_IP", {}, "控制卡IP", "控制卡IP", "Control Card IP"},
    {5, 1, "item_subnet_mask", {}, "子网掩码", "子網掩碼", "Subnet Mask"},
    {5, 2, "item_default_gateway", {}, "默认网关", "默認網關", "Default Gateway"},
    // Group 6: labels of internal code and firmware version
    {6, 0, "item_internal_code", {}, "内部码", "內部碼", "Internal Code"},
    {6, 1, "item_softwear_version", {}, "软件版本", "應用版本", "Softwear Version"},
    // Group 7: label of the MAC address
    {7, 0, "item_mac_address", {}, "MAC地址", "MAC地址", "Mac Address"},
    // Group 8: columns of a device list
    {8, 0, "item_no", {}, "序号", "No", "Order Num"},
    {8, 1, "item_device_name", {}, "设备型号", "設備Model", "Device Model"},
    {8, 2, "item_mac_address", {}, "MAC地址", "MAC地址", "Mac Address"},
    {8, 3, "item_ip_address", {}, "IP地址", "IP地址", "IP Address"},
    // Group 9: texts of the search window
    {9, 0, "item_search", {}, "搜索...", "搜索...", "Search..."},
    {9, 1, "item_search_network_device", {}, "正在搜索网络中的设备", "正在搜索網絡中的設備", "Searching for network device"},
    {9, 2, "item_remaining_search_time", {}, "剩余搜索时间：", "剩餘搜索時間：", "Remaining time: "},
    {9, 3, "item_second", {}, "秒", "秒", "seconds"},
    {9, 4, "item_search_for", {}, "搜索到", "搜索到", "Search for"},
    {9, 5, "item_devices", {}, "个设备", "設備", "devices"},
    {9, 6, "item_stop", {}, "停止", "停止", "Stop"},
    // Group 10: texts of the About window
    {10, 0, "item_abort", {}, "关于...", "關於...", "About..."},
    {10, 1, "item_all_rights_reserved", {}, "版权所有", "版權所有", "All Rights Reserved"},
    // Group 11: main window title and the four messages
    {11, 0, "softwear_title", {}, "显示屏控制卡参数配置", "顯示屏控制卡參數設定", "Display control card parameter configuration"},
    {11, 1, "item_search_device_failed", {}, "搜索设备失败：网络未连接或不在同一网段上，请检查网络连接及设置！", "搜索設備失敗：網絡未連接或不在同一網段上，檢查網絡連接及設定！", "Search device failed: network is not connected or not on the same network segment, check the networkconnection and settings!"},
    {11, 2, "item_information_empty", {}, "要修改的配置信息不能为空！", "要更改的设定信息不能為空！", "To modify the configuration information can not be empty!"},
    {11, 3, "item_update_failed", {}, "更新设备信息失败！", "更新設備信息失敗！", "Update the device information failed!"},
    {11, 4, "item_update_success", {}, "更新设备信息成功！", "更新設備信息成功！", "Update the device information successfully!"},
    // Group 12: entries of the parameter choice boxes. The index runs on through groups 13 and
    // 14; the tricolour and adaptive-speed entries were added later and carry 25 and 26.
    {12, 0, "item_sub_pixels_monochrome", {}, "1 ------ 单基色", "1 ------ 單基色", "1 ------ Monochrome"},
    {12, 1, "item_sub_pixels_bicolor", {}, "2 ------ 双基色", "2 ------ 雙基色", "2 ------ Dual Color"},
    {12, 25, "item_sub_pixels_tricolor", {}, "3 ------ 三基色", "3 ------ 三基色", "3 ------ Tricolor"},
    {12, 2, "item_sub_static_scan", {}, "静态扫描", "靜態掃描", "Static Scan"},
    {12, 3, "item_sub_day_brightnest", {}, "0 ----- 最亮", "0 ----- 最亮", "0 ----- Brightest"},
    {12, 4, "item_sub_day_darkest", {}, "7 ----- 最暗", "7 ----- 最暗", "7 ----- Darkest"},
    {12, 5, "item_sub_signal_not_reverse", {}, "1 ----- 不反相", "1 ----- 不反相", "1 ----- Not Inverted"},
    {12, 6, "item_sub_signal_reverse", {}, "2 ----- 反相", "2 ----- 反相", "2 ----- RP"},
    {12, 7, "item_sub_12M_default", {}, "12兆（默认）", "12兆（默認）", "12M (Default)"},
    {12, 8, "item_sub_8M", {}, "8兆", "8兆", "8M"},
    {12, 9, "item_sub_6M", {}, "6兆", "6兆", "6M"},
    {12, 10, "item_sub_line_normal", {}, "行正常", "行正常", "Row Normal"},
    {12, 11, "item_sub_line_1", {}, "行 + 1", "行 + 1", "Row + 1"},
    {12, 12, "item_sub_line_reverse", {}, "行颠倒", "行倒立", "Row Reverse"},
    {12, 13, "item_sub_comm_client", {}, "网络客户端（多点使用）", "網絡客戶端（多點使用）", "Client(Multi-Point)"},
    {12, 14, "item_sub_comm_server", {}, "网络服务器端（单点使用）", "網絡服務器端（單點使用）", "Server(Single-Point)"},
    {12, 15, "item_sub_comm_serial", {}, "串口", "串口", "Serial"},
    {12, 16, "item_sub_enforce", {}, "强制10兆 (推荐)", "10兆 (推薦)", "Enforce 10M (Ecommendation)"},
    {12, 17, "item_sub_100M", {}, "100兆", "100兆", "100M"},
    {12, 26, "item_sub_Adaptive", {}, "自适应", "自適應", "Adaptive"},
    {12, 18, "item_sub_no_conversion", {}, "不转换（默认）", "不轉換（默認）", "No Conversion (Default)"},
    {12, 19, "item_sub_ecommendation", {}, "连续左移时合并在一起", "連續左移時合併在一起", "Combined when continue moving left"},
    {12, 20, "item_sub_ecommendation", {}, "强制转换所有显示内容为左移", "轉換所有顯示內容為左移", "Transform forcibly all to move left"},
    {12, 21, "item_sub_ecommendation", {}, "强制上移", "上移", "Forced up "},
    {12, 22, "item_sub_empty_black", {}, "黑屏", "黑屏", "Black Screen"},
    {12, 23, "item_sub_empty_welcome", {}, "欢迎光临", "歡迎光臨", "Welcome"},
    {12, 24, "item_sub_line_no_138", {}, "无138译码", "無138譯碼", "No 138 decoding"},
    // Group 13: items of the IP configuration mode group
    {13, 25, "item_handle_set", {}, "手工配置", "手工設定", "Handle Set"},
    {13, 26, "item_dhcp_set", {}, "DHCP配置", "DHCP設定", "DHCP Set"},
    {13, 27, "item_softwear_set", {}, "软件配置", "應用設定", "Softwear Set"},
    // Group 14: the two captions of the DNS mode check box
    {14, 28, "item_dns_set", {}, "DNS手工配置", "DNS手工設定", "DNS Handle Set"},
    {14, 29, "item_auto_get", {}, "DNS自动获取", "DNS自動獲取", "DNS Auto Get"},
    // Group 15: captions of the two server address choices
    {15, 0, "item_service_IP", {}, "服务器IP", "服務器IP", "Service IP"},
    {15, 1, "item_service_domain", {}, "服务器域名", "服務器域名", "Domain"},
    // Group 16: the network adapter choice dialog; index 0 for its controls, 1 for its columns
    {16, 0, "netWorkChoice", {}, "网卡选择", "網卡選擇", "You must choice one netWork card"},
    {16, 0, "cbNotShow", {}, "不再显示该界面，以后使用已选的网卡", "不再顯示選擇介面，以後使用已選的網卡", "Not show, use the selected network adapter"},
    {16, 0, "btnOK", {}, "确定", "確定", "OK"},
    {16, 0, "dlg_not_choice", {}, "请从列表选择其中一张网卡！", "在列表選擇其中一網卡！", "Please choose one card from the list!"},
    {16, 1, "id", {}, "ID", "ID", "ID"},
    {16, 1, "netWorkAdapter", {}, "网卡适配器", "網卡適配器", "Network Adapter"},
    {16, 1, "IPAddress", {}, "IP地址", "IP地址", "IP Address"},
    {16, 1, "macAddress", {}, "Mac地址", "Mac地址", "Mac Address"},
}};
// clang-format on

}  // namespace

std::span<const LanguageRow> LanguageRows() { return kRows; }

}  // namespace ledcard::i18n
