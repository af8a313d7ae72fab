// Texts are UTF-8. Menu captions carry their access key as "(&X)" like the menus' other items;
// the adapter hint names the menu path in each language's own menu captions.
#include "i18n/core/own_text_rows.h"

#include <array>

namespace ledcard::i18n {
namespace {

// One row a key, its three texts side by side:
// clang-format off
constexpr std::array kOwnRows{
    // The status line under the panel and the list: what the tool is doing, how it ended.
    OwnTextRow{"item_status_searching", "正在搜索… %1 个设备", "正在搜索… %1 個設備", "Searching… %1 cards"},
    OwnTextRow{"item_status_search_found", "搜索结束：找到 %1 个设备", "搜索結束：找到 %1 個設備", "Search ended: %1 cards found"},
    OwnTextRow{"item_status_search_none", "搜索结束：没有设备应答", "搜索結束：沒有設備應答", "Search ended: no card answered"},
    OwnTextRow{"item_status_reading", "正在读取 %1…", "正在讀取 %1…", "Reading %1…"},
    OwnTextRow{"item_status_read", "已读取 %1", "已讀取 %1", "Read %1"},
    OwnTextRow{"item_status_no_answer", "%1 没有应答", "%1 沒有應答", "No answer from %1"},
    OwnTextRow{"item_status_write_sent", "已向 %1 发送写入，等待 %2 秒", "已向 %1 發送寫入，等待 %2 秒", "Write sent to %1, waiting %2 s"},
    // A write to one card: the wait before its first confirming read, counted down.
    OwnTextRow{"item_status_write_waiting", "已向 %1 发送写入；%2 秒后读取确认…", "已向 %1 發送寫入；%2 秒後讀取確認…",
               "Write sent to %1; waiting %2 s before the confirming read…"},
    OwnTextRow{"item_status_confirming", "正在确认（第 %1 次读取，共 %2 次）…", "正在確認（第 %1 次讀取，共 %2 次）…", "Confirming (read %1 of %2)…"},
    OwnTextRow{"item_status_confirmed", "已确认", "已確認", "Confirmed"},
    // One field that differs, then several (their captions joined by item_list_separator).
    OwnTextRow{"item_status_not_confirmed", "未确认：%1 不一致", "未確認：%1 不一致", "Not confirmed: %1 differs"},
    OwnTextRow{"item_status_not_confirmed_fields", "未确认：%1 不一致", "未確認：%1 不一致", "Not confirmed: %1 differ"},
    OwnTextRow{"item_status_not_confirmed_no_answer", "未确认：%1 没有应答", "未確認：%1 沒有應答", "Not confirmed: no answer from %1"},
    // %1: one of the reasons below.
    OwnTextRow{"item_status_not_confirmed_because", "未确认：%1", "未確認：%1", "Not confirmed: %1"},
    // %1 the bound adapter's address, %2 a count, %3 and %4 the other adapter's address and name.
    OwnTextRow{"item_status_adapter_hint",
               "%1 上没有设备应答；%2 个设备在 %3（%4）上应答：请在“配置 → 网卡选择”中选择该网卡",
               "%1 上沒有設備應答；%2 個設備在 %3（%4）上應答：請在「設定 → 網卡選擇」中選擇該網卡",
               "No card answered on %1; %2 cards answered on %3 (%4): choose that adapter in "
               "Configuration → Choice network"},
    OwnTextRow{"item_list_separator", "、", "、", ", "},
    // %1 the panel's card, %2 how many rows are chosen, %3 the first of them.
    OwnTextRow{"item_status_panel_and_selection",
               "面板显示 %1；已选择 %2 个设备（%3）：“提交”将面板的设置写入所选设备，各自保留IP地址",
               "面板顯示 %1；已選擇 %2 個設備（%3）：「提交」將面板的設定寫入所選設備，各自保留IP地址",
               "The panel shows %1; %2 chosen (%3): Submit writes the panel's settings to them, each "
               "keeping its own IP address"},

    // Templates and the network log.
    OwnTextRow{"menu_sub_save_parameters", "保存参数到文件…(&P)", "保存參數到文件…(&P)", "Save parameters to file…(&P)"},
    OwnTextRow{"menu_sub_load_parameters", "从文件载入参数…(&O)", "從文件載入參數…(&O)", "Load parameters from file…(&O)"},
    OwnTextRow{"item_parameter_files", "参数文件 (*.json)", "參數文件 (*.json)", "Parameter files (*.json)"},
    OwnTextRow{"menu_sub_network_log", "网络日志…(&L)", "網絡日誌…(&L)", "Network log…(&L)"},
    OwnTextRow{"item_network_log", "网络日志", "網絡日誌", "Network log"},
    OwnTextRow{"btn_copy", "复制", "複製", "Copy"},
    // The device list's pop-up menu: the chosen rows to the clipboard.
    OwnTextRow{"menu_sub_copy_row", "复制行(&C)", "複製行(&C)", "Copy row(&C)"},
    OwnTextRow{"menu_sub_copy_mac", "复制MAC地址(&M)", "複製MAC地址(&M)", "Copy MAC address(&M)"},
    OwnTextRow{"menu_sub_copy_ip", "复制IP地址(&I)", "複製IP地址(&I)", "Copy IP address(&I)"},
    OwnTextRow{"btn_clear", "清空", "清空", "Clear"},

    // Writing the panel to several cards: the question, the status column, the summary.
    OwnTextRow{"item_write_many_question", "将这些设置写入 %1 个设备吗？每个设备保留自己的IP地址。",
               "將這些設定寫入 %1 個設備嗎？每個設備保留自己的IP地址。",
               "Write these settings to %1 cards? Each card keeps its own IP address."},
    // The question's two answers.
    OwnTextRow{"btn_write", "写入", "寫入", "Write"},
    OwnTextRow{"btn_cancel", "取消", "取消", "Cancel"},
    OwnTextRow{"item_column_status", "状态", "狀態", "Status"},
    OwnTextRow{"item_row_reading", "正在读取…", "正在讀取…", "reading…"},
    OwnTextRow{"item_row_writing", "正在写入…", "正在寫入…", "writing…"},
    OwnTextRow{"item_row_waiting", "已写入，等待…", "已寫入，等待…", "written, waiting…"},
    // %1 the confirming read, %2 their number.
    OwnTextRow{"item_row_confirming", "正在确认（%1/%2）…", "正在確認（%1/%2）…", "confirming (%1 of %2)…"},
    OwnTextRow{"item_row_searching", "无应答，按MAC搜索…", "無應答，按MAC搜索…", "silent, searching by MAC…"},
    OwnTextRow{"item_row_confirmed", "已确认", "已確認", "confirmed"},
    OwnTextRow{"item_row_differs", "不一致：%1", "不一致：%1", "differs: %1"},
    OwnTextRow{"item_row_no_answer", "无应答", "無應答", "no answer"},
    OwnTextRow{"item_row_not_written", "未写入", "未寫入", "not written"},
    OwnTextRow{"item_status_write_many_card", "第 %1 个设备（共 %2 个）：%3", "第 %1 個設備（共 %2 個）：%3", "Card %1 of %2: %3"},
    OwnTextRow{"item_status_write_many_summary", "已写入 %1 个设备：%2 个已确认，%3 个不一致，%4 个无应答",
               "已寫入 %1 個設備：%2 個已確認，%3 個不一致，%4 個無應答",
               "Written to %1 cards: %2 confirmed, %3 differ, %4 no answer"},
    OwnTextRow{"item_status_write_many_summary_not_written",
               "已写入 %1 个设备：%2 个已确认，%3 个不一致，%4 个无应答，%5 个未写入",
               "已寫入 %1 個設備：%2 個已確認，%3 個不一致，%4 個無應答，%5 個未寫入",
               "Written to %1 cards: %2 confirmed, %3 differ, %4 no answer, %5 not written"},
    // %1 the cards of the run, %2 %3 confirmed and not, %4 those still in flight.
    OwnTextRow{"item_status_write_many_progress", "正在写入 %1 个设备：%2 个已确认，%3 个未确认，%4 个进行中",
               "正在寫入 %1 個設備：%2 個已確認，%3 個未確認，%4 個進行中",
               "Writing %1 cards: %2 confirmed, %3 not confirmed, %4 in progress"},
    OwnTextRow{"item_status_write_many_stopping", "正在停止：不再开始新的设备，%1 个进行中的设备完成确认…",
               "正在停止：不再開始新的設備，%1 個進行中的設備完成確認…",
               "Stopping: no more cards are begun; the %1 in flight finish their confirmation…"},
    OwnTextRow{"item_status_write_many_stopped", "已停止：已处理 %1 个设备（共 %2 个）", "已停止：已處理 %1 個設備（共 %2 個）",
               "Stopped after %1 of %2 cards"},

    // A parameter file that cannot be used (%1 the file; %2 the caption of its first bad field).
    OwnTextRow{"item_template_invalid", "%1：%2 无效", "%1：%2 無效", "%1: %2 is not valid"},
    OwnTextRow{"item_template_not_parameters", "%1 不是参数文件", "%1 不是參數文件", "%1 is not a parameter file"},
    OwnTextRow{"item_template_unreadable", "无法读取 %1", "無法讀取 %1", "%1 cannot be read"},
    OwnTextRow{"item_template_unwritable", "无法写入 %1", "無法寫入 %1", "%1 cannot be written"},
    // The settings file (%1 its path).
    OwnTextRow{"item_settings_unreadable", "无法读取设置文件 %1", "無法讀取設定文件 %1", "The settings file %1 cannot be read"},
    OwnTextRow{"item_settings_unwritable", "无法写入设置文件 %1", "無法寫入設定文件 %1", "The settings file %1 cannot be written"},

    // Numbers and texts the panel refuses (%1 the field's caption).
    OwnTextRow{"item_number_out_of_range", "%1 必须是 %2 到 %3 之间的数字", "%1 必須是 %2 到 %3 之間的數字",
               "%1 must be a number from %2 to %3"},
    OwnTextRow{"item_not_a_number", "%1 不是十进制数字", "%1 不是十進制數字", "%1 is not a decimal number"},
    OwnTextRow{"item_domain_not_ascii", "%1 只能包含ASCII字符", "%1 只能包含ASCII字符", "%1 may hold only ASCII characters"},
    // What a card would not hold as written (%1 the field's caption).
    OwnTextRow{"item_dns_auto_with_manual_ip",
               "%1：手工配置IP地址时，DNS不能自动获取；请手工配置DNS，或选择DHCP配置",
               "%1：手工配置IP地址時，DNS不能自動獲取；請手工配置DNS，或選擇DHCP配置",
               "%1: the DNS cannot be obtained automatically while the card's IP is set by hand; "
               "set the DNS by hand, or choose DHCP configuration"},
    OwnTextRow{"item_domain_not_written",
               "只有选择服务器域名时才会写入%1；请选择服务器域名，或保留设备报告的域名",
               "只有選擇服務器域名時才會寫入%1；請選擇服務器域名，或保留設備報告的域名",
               "%1 is written only when the server is given by domain; choose the domain, or "
               "leave the domain the card reported"},

    // Values that may leave the card unreachable: the question before the write, one line per
    // value (item_field_detail: the field's caption and one of the reasons below, %1 the
    // address, %2 the card's subnet).
    OwnTextRow{"item_unreachable_question", "写入这些值后，可能无法再访问控制卡：\n\n%1\n\n仍然写入吗？",
               "寫入這些值後，可能無法再訪問控制卡：\n\n%1\n\n仍然寫入嗎？",
               "With these values the card may no longer be reachable:\n\n%1\n\nWrite them all the same?"},
    OwnTextRow{"btn_yes", "是", "是", "Yes"},
    OwnTextRow{"btn_no", "否", "否", "No"},
    OwnTextRow{"item_concern_this_network", "%1 不是主机地址", "%1 不是主機地址", "%1 is no host address"},
    OwnTextRow{"item_concern_limited_broadcast", "%1 是广播地址", "%1 是廣播地址", "%1 is the broadcast address"},
    OwnTextRow{"item_concern_multicast", "%1 是组播地址", "%1 是組播地址", "%1 is a multicast address"},
    OwnTextRow{"item_concern_reserved", "%1 是保留地址", "%1 是保留地址", "%1 is a reserved address"},
    OwnTextRow{"item_concern_loopback", "%1 是环回地址，其他主机无法访问", "%1 是環回地址，其他主機無法訪問",
               "%1 is a loopback address, which no other host reaches"},
    OwnTextRow{"item_concern_subnet_network", "%1 是子网 %2 的网络地址", "%1 是子網 %2 的網絡地址",
               "%1 is the network address of the subnet %2"},
    OwnTextRow{"item_concern_subnet_broadcast", "%1 是子网 %2 的广播地址", "%1 是子網 %2 的廣播地址",
               "%1 is the broadcast address of the subnet %2"},
    OwnTextRow{"item_concern_mask_zero", "%1 不是有效的子网掩码", "%1 不是有效的子網掩碼", "%1 is no subnet mask"},
    OwnTextRow{"item_concern_mask_not_contiguous", "%1 不是连续的子网掩码（例如 255.255.255.0）",
               "%1 不是連續的子網掩碼（例如 255.255.255.0）",
               "%1 is not a contiguous subnet mask (such as 255.255.255.0)"},
    OwnTextRow{"item_concern_mask_single_host", "%1 使子网中没有其他主机", "%1 使子網中沒有其他主機",
               "%1 leaves no other host on the subnet"},
    OwnTextRow{"item_concern_gateway_outside", "%1 不在控制卡的子网 %2 内", "%1 不在控制卡的子網 %2 內",
               "%1 is outside the card's subnet %2"},

    // What a verdict says of a field, and why a write could not be confirmed.
    OwnTextRow{"item_written_reported", "写入 %1，报告 %2", "寫入 %1，報告 %2", "written %1, reported %2"},
    OwnTextRow{"item_not_reported", "未报告", "未報告", "not reported"},
    OwnTextRow{"item_written_not_reported", "写入 %1，未报告", "寫入 %1，未報告", "written %1, not reported"},
    // One line of a verdict's list: %1 the field's caption, %2 what was written and reported.
    OwnTextRow{"item_field_detail", "%1：%2", "%1：%2", "%1: %2"},
    // A coded choice whose byte the card reported is none of the box's entries.
    OwnTextRow{"item_value_not_listed", "不在选项中", "不在選項中", "none of the entries"},
    OwnTextRow{"item_reason_dhcp", "设备现在通过DHCP获取地址：请重新搜索以找到它", "設備現在通過DHCP獲取地址：請重新搜索以找到它",
               "the card now takes its address by DHCP: search again to find it"},
    OwnTextRow{"item_reason_other_subnet", "新地址 %1 不在本网卡的网段 %2 上：请选择其他网卡或按IP地址搜索",
               "新地址 %1 不在本網卡的網段 %2 上：請選擇其他網卡或按IP地址搜索",
               "the new address %1 is not on this adapter's subnet %2: choose another adapter or "
               "search by address"},

    // Captions of fields whose controls have none of their own in the tables.
    OwnTextRow{"item_ip_config_mode", "配置方式", "設定方式", "Configuration Mode"},
    OwnTextRow{"item_dns_mode", "DNS方式", "DNS方式", "DNS Mode"},
    OwnTextRow{"item_server_choice", "服务器IP或域名", "服務器IP或域名", "Server IP or Domain"},

    // What a screen reader says of a field that is one of several edits (%1 the caption), and
    // the tooltips that give a field's range (%1 the caption).
    OwnTextRow{"item_octet", "%1，第 %2 段（共 4 段）", "%1，第 %2 段（共 4 段）", "%1, part %2 of 4"},
    OwnTextRow{"item_internal_code_hex", "%1（十六进制）", "%1（十六進制）", "%1 (hexadecimal)"},
    OwnTextRow{"item_internal_code_dec", "%1（十进制）", "%1（十進制）", "%1 (decimal)"},
    OwnTextRow{"item_tip_range", "%1：%2 到 %3", "%1：%2 到 %3", "%1: %2 to %3"},
    OwnTextRow{"item_tip_domain", "%1：最多 %2 个ASCII字符", "%1：最多 %2 個ASCII字符",
               "%1: at most %2 ASCII characters"},
    OwnTextRow{"item_tip_identity", "%1：设备报告的值，不会写入设备", "%1：設備報告的值，不會寫入設備",
               "%1: as the card reports it; never written to the card"},
};
// clang-format on

}  // namespace

std::span<const OwnTextRow> OwnTextRows() { return kOwnRows; }

}  // namespace ledcard::i18n
