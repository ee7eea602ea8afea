<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AuditPanel</name>
    <message>
        <source>审核</source>
        <translation>Audit</translation>
    </message>
    <message>
        <source>已审核</source>
        <translation>Audited</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>审核成功!</source>
        <translation>Audited!</translation>
    </message>
    <message>
        <source>审核记录</source>
        <translation>Audited records</translation>
    </message>
</context>
<context>
    <name>Branding</name>
    <message>
        <source>Quillmere 合租记账 · Quillmere 开发组 出品  ver: 1.5</source>
        <translation>Quillmere flat-share ledger · by the Quillmere team  ver: 1.5</translation>
    </message>
</context>
<context>
    <name>ChangeNotice</name>
    <message>
        <source>无法连接账本，正在重试…</source>
        <translation>Cannot reach the ledger, retrying…</translation>
    </message>
</context>
<context>
    <name>ChartsWindow</name>
    <message>
        <source>把鼠标移到柱形或扇形上，可看到准确金额。</source>
        <translation>Point at a bar or a slice to see its exact amount.</translation>
    </message>
    <message>
        <source>%1：%2 元</source>
        <translation>%1: %2 yuan</translation>
    </message>
    <message>
        <source>统计图</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>当前显示的记录</source>
        <translation>Records shown now</translation>
    </message>
    <message>
        <source>已付</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>应摊</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>统计范围：</source>
        <translation>Scope:</translation>
    </message>
    <message>
        <source>每人按：</source>
        <translation>Per member:</translation>
    </message>
    <message>
        <source>每人支出</source>
        <translation>Spending per member</translation>
    </message>
    <message>
        <source>各项支出</source>
        <translation>Spending per item</translation>
    </message>
    <message>
        <source>每月支出</source>
        <translation>Spending per month</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>账期列表无法读取：%1</source>
        <translation>Cannot read the list of periods: %1</translation>
    </message>
    <message>
        <source>无法统计：%1</source>
        <translation>Cannot compute the charts: %1</translation>
    </message>
    <message>
        <source>支出</source>
        <translation>Spending</translation>
    </message>
    <message>
        <source>元</source>
        <translation>yuan</translation>
    </message>
    <message>
        <source>每人应摊</source>
        <translation>Share per member</translation>
    </message>
    <message>
        <source>没有记录。</source>
        <translation>No records.</translation>
    </message>
    <message>
        <source>共 %1 笔支出，合计 %2 元。</source>
        <translation>%1 expenses, %2 yuan in total.</translation>
    </message>
    <message>
        <source>%1 笔记录的日期不以“年-月”开头，未计入每月支出。</source>
        <translation>%1 records have a date that does not start with &quot;year-month&quot;; they are left out of the spending per month.</translation>
    </message>
    <message>
        <source>%1 %2 元</source>
        <translation>%1 %2 yuan</translation>
    </message>
    <message>
        <source>合计为负的项目未画入饼图：%1</source>
        <translation>Items with a negative total are left out of the pie chart: %1</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>记录跨 %1 个月，每月支出只画出最近 %2 个月（%3 起）。</source>
        <translation>The records span %1 months; the spending per month shows only the latest %2 months (from %3).</translation>
    </message>
</context>
<context>
    <name>CsvTransfer</name>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>导出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>导入CSV</source>
        <translation>Import CSV</translation>
    </message>
    <message>
        <source>正在导出……</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>已导出 %1 条记录到 %2</source>
        <translation>Exported %1 records to %2</translation>
    </message>
    <message>
        <source>无法导入 %1：</source>
        <translation>Cannot import %1:</translation>
    </message>
    <message>
        <source>%1 中有 %2 行无误，%3 行有错误。改正以下各行后再导入；现在不会导入任何记录。</source>
        <translation>In %1, %2 lines are correct and %3 lines have errors. Correct the lines below, then import again; no records are imported now.</translation>
    </message>
    <message>
        <source>%1 中的 %2 行都无误，将作为新记录加入账本。</source>
        <translation>All %2 lines in %1 are correct and will be added to the ledger as new records.</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在检查……</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>正在导入……</source>
        <translation>Importing…</translation>
    </message>
    <message>
        <source>已导入 %1 条记录</source>
        <translation>Imported %1 records</translation>
    </message>
    <message>
        <source>账本.csv</source>
        <translation>ledger.csv</translation>
    </message>
</context>
<context>
    <name>DataSource</name>
    <message>
        <source>ODBC data source &quot;%1&quot;</source>
        <translation>ODBC data source &quot;%1&quot;</translation>
    </message>
    <message>
        <source>embedded ledger file %1</source>
        <translation>embedded ledger file %1</translation>
    </message>
    <message>
        <source>%1 is empty (0 bytes): it holds no ledger, and nothing is written into it. Put back a copy of the ledger, or remove the empty file and run quillmere-setup to make a new one</source>
        <translation>%1 is empty (0 bytes): it holds no ledger, and nothing is written into it. Put back a copy of the ledger, or remove the empty file and run quillmere-setup to make a new one</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>EventBoundary</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>ExactSum</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is too large for an exact amount</source>
        <translation>&apos;%1&apos; is too large for an exact amount</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has more decimal places than an exact amount can keep</source>
        <translation>&apos;%1&apos; has more decimal places than an exact amount can keep</translation>
    </message>
</context>
<context>
    <name>ExpenseColumns</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>购买物品</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>物品</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>备注信息</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
</context>
<context>
    <name>ExpenseCsv</name>
    <message>
        <source>分摊</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>日期“%1”无效，应为 yyyy-MM-dd 或 yyyy-MM-dd HH:mm:ss</source>
        <translation>Invalid date &quot;%1&quot;: use yyyy-MM-dd or yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>第 %1 行：引号没有结束，文件可能不完整</source>
        <translation>Line %1: a quote is not closed; the file may be incomplete</translation>
    </message>
    <message>
        <source>日期“%1”超出范围，应在 1900-01-01 至 9999-12-31 之间</source>
        <translation>Date &quot;%1&quot; is out of range; it must be between 1900-01-01 and 9999-12-31</translation>
    </message>
    <message>
        <source>金额和购买物品不能为空</source>
        <translation>Amount and Item must not be empty</translation>
    </message>
    <message>
        <source>分摊“%1”有误：%2</source>
        <translation>Split &quot;%1&quot; is wrong: %2</translation>
    </message>
    <message>
        <source>分摊“%1”太长</source>
        <translation>Split &quot;%1&quot; is too long</translation>
    </message>
    <message>
        <source>文件是 UTF-16 编码，不是 UTF-8 或 GB18030 编码；请在电子表格中另存为 UTF-8 的 CSV 文件</source>
        <translation>The file is encoded in UTF-16, not UTF-8 or GB18030; save it from your spreadsheet as a UTF-8 CSV file</translation>
    </message>
    <message>
        <source>文件是空的，没有表头也没有记录</source>
        <translation>The file is empty: it has no header and no records</translation>
    </message>
    <message>
        <source>第 1 行：表头含有不是 UTF-8 编码的字节</source>
        <translation>Line 1: the header contains bytes that are not valid UTF-8</translation>
    </message>
    <message>
        <source>文件既不是 UTF-8 编码也不是 GB18030 编码：第 1 行的字节在两种编码中都无效</source>
        <translation>The file is encoded in neither UTF-8 nor GB18030: the bytes of line 1 are invalid in both</translation>
    </message>
    <message>
        <source>第 1 行：表头应为“%1”（“%2”列和“%3”列可以省略）</source>
        <translation>Line 1: the header must be &quot;%1&quot; (the &quot;%2&quot; and &quot;%3&quot; columns may be left out)</translation>
    </message>
    <message>
        <source>有 %1 个字段，应为 %2 个</source>
        <translation>Number of fields: %1, expected %2</translation>
    </message>
    <message>
        <source>引号后面还有文字：一个字段加了引号，就应整个放在引号中</source>
        <translation>Text after a closing quote: a quoted field must be entirely inside the quotes</translation>
    </message>
    <message>
        <source>%1含有不是 %2 编码的字节</source>
        <translation>%1 contains bytes that are not valid %2</translation>
    </message>
    <message>
        <source>%1含有控制字符 U+%2</source>
        <translation>%1 contains the control character U+%2</translation>
    </message>
    <message>
        <source>读取文件时出错：%1</source>
        <translation>Error while reading the file: %1</translation>
    </message>
    <message>
        <source>文件只有表头，没有记录</source>
        <translation>The file has only a header and no records</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是文件</source>
        <translation>This is a folder, not a file</translation>
    </message>
    <message>
        <source>没有读取权限</source>
        <translation>No permission to read it</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>另有 %1 行有错误，未一一列出</source>
        <translation>More lines with errors, not listed: %1</translation>
    </message>
</context>
<context>
    <name>ExpenseRules</name>
    <message>
        <source>非法输入！ 只能输入数字！请重新输入！</source>
        <translation>Invalid input! Only digits are allowed! Please try again!</translation>
    </message>
    <message>
        <source>金额“%1”无效！请输入0到999999999999.99之间的金额，最多15位有效数字！</source>
        <translation>Invalid amount &quot;%1&quot;! Enter an amount from 0 to 999999999999.99 with at most 15 significant digits!</translation>
    </message>
    <message>
        <source>%1超过 %2 个字符</source>
        <translation>%1 is longer than %2 characters</translation>
    </message>
    <message>
        <source>sorry ~ you must be  input the name and money!</source>
        <translation>Sorry, you must enter the amount and the item!</translation>
    </message>
    <message>
        <source>开始日期%1晚于结束日期%2，请重新选择日期范围！</source>
        <translation>The start date %1 is later than the end date %2. Please choose the dates again!</translation>
    </message>
    <message>
        <source>买菜</source>
        <translation>Groceries</translation>
    </message>
    <message>
        <source>买米和菜</source>
        <translation>Rice and vegetables</translation>
    </message>
    <message>
        <source>交房租</source>
        <translation>Rent</translation>
    </message>
    <message>
        <source>交网费</source>
        <translation>Internet</translation>
    </message>
    <message>
        <source>充电话费</source>
        <translation>Phone top-up</translation>
    </message>
    <message>
        <source>买生活用品</source>
        <translation>Household goods</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>FileWriteError</name>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>not enough disk space</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>磁盘是只读的</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是文件</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>没有程序在读取这个管道或设备</source>
        <translation>no program is reading this pipe or device</translation>
    </message>
    <message>
        <source>读取的程序已经关闭了管道</source>
        <translation>the reading program has closed the pipe</translation>
    </message>
    <message>
        <source>系统错误：%1</source>
        <translation>system error: %1</translation>
    </message>
</context>
<context>
    <name>GatePanel</name>
    <message>
        <source>授权密码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入授权码！</source>
        <translation>Please enter the code!</translation>
    </message>
    <message>
        <source>请等待%1秒后再试</source>
        <translation>Please wait %1 seconds, then try again</translation>
    </message>
    <message>
        <source>授权码错误！</source>
        <translation>Wrong code!</translation>
    </message>
</context>
<context>
    <name>HeadCountFile</name>
    <message>
        <source>找不到人数文件 %1，请在结算中心设置人数</source>
        <translation>Head-count file %1 not found; set the head count in the Settlement centre</translation>
    </message>
    <message>
        <source>无法读取人数文件 %1（%2）</source>
        <translation>Cannot read the head-count file %1 (%2)</translation>
    </message>
    <message>
        <source>人数文件 %1 的第一行“%2”不是1到99之间的整数，请在结算中心重新设置人数</source>
        <translation>The first line &quot;%2&quot; of the head-count file %1 is not a whole number from 1 to 99; set the head count again in the Settlement centre</translation>
    </message>
</context>
<context>
    <name>HistoryText</name>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>分摊：全体</source>
        <translation>Split: everyone</translation>
    </message>
    <message>
        <source>（无变化）</source>
        <translation>(no change)</translation>
    </message>
    <message>
        <source>%n 条记录</source>
        <translation>%n record(s)</translation>
    </message>
    <message>
        <source>（暂停）</source>
        <translation> (paused)</translation>
    </message>
    <message>
        <source>#%1 %2 条 共 %3</source>
        <translation>#%1 records: %2, total %3</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>record</translation>
    </message>
    <message>
        <source>还款</source>
        <translation>Repayment</translation>
    </message>
    <message>
        <source>成员</source>
        <translation>member</translation>
    </message>
    <message>
        <source>账期</source>
        <translation>period</translation>
    </message>
    <message>
        <source>固定支出</source>
        <translation>recurring expense</translation>
    </message>
    <message>
        <source>移除 %1</source>
        <translation>removed %1</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>审核</source>
        <translation>Audit</translation>
    </message>
    <message>
        <source>撤销审核</source>
        <translation>Undo audit</translation>
    </message>
    <message>
        <source>删除还款</source>
        <translation>Delete repayment</translation>
    </message>
    <message>
        <source>增加成员</source>
        <translation>Add member</translation>
    </message>
    <message>
        <source>删除成员</source>
        <translation>Delete member</translation>
    </message>
    <message>
        <source>修改授权码</source>
        <translation>Change code</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>增加固定支出</source>
        <translation>Add recurring</translation>
    </message>
    <message>
        <source>修改固定支出</source>
        <translation>Change recurring</translation>
    </message>
    <message>
        <source>暂停固定支出</source>
        <translation>Pause recurring</translation>
    </message>
    <message>
        <source>继续固定支出</source>
        <translation>Resume recurring</translation>
    </message>
    <message>
        <source>删除固定支出</source>
        <translation>Delete recurring</translation>
    </message>
    <message>
        <source>其他程序</source>
        <translation>another program</translation>
    </message>
    <message>
        <source>操作 #%1</source>
        <translation>entry #%1</translation>
    </message>
    <message>
        <source>撤销审核：%1%2，这些记录回到账本？</source>
        <translation>Undo the audit of %1 %2 and return its records to the ledger?</translation>
    </message>
    <message>
        <source>删除%1 %2？</source>
        <translation>Delete %1 %2?</translation>
    </message>
    <message>
        <source>恢复%1 %2？</source>
        <translation>Restore %1 %2?</translation>
    </message>
    <message>
        <source>%1%2 改回：%3？</source>
        <translation>Change %1%2 back to: %3?</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>操作记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>全部操作</source>
        <translation>All actions</translation>
    </message>
    <message>
        <source>回收站</source>
        <translation>Recycle bin</translation>
    </message>
    <message>
        <source>删除后还没有恢复的记录</source>
        <translation>Records deleted and not yet restored</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>操作：</source>
        <translation>Action:</translation>
    </message>
    <message>
        <source>成员：</source>
        <translation>Member:</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>撤销所选的操作，并记为一条新的操作</source>
        <translation>Undoes the chosen action and records that as a new action</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>这个账本还没有操作记录：运行 quillmere-setup 即可添加，它只添加缺少的表，不改动已有的记录。</source>
        <translation>This ledger keeps no history yet: run quillmere-setup to add it. It only adds the missing tables and leaves the existing records unchanged.</translation>
    </message>
    <message>
        <source>只列出最新的 %1 条，更早的请用上面的条件筛选。</source>
        <translation>Only the latest %1 are listed; use the filters above to find earlier ones.</translation>
    </message>
    <message>
        <source>回收站是空的。</source>
        <translation>The recycle bin is empty.</translation>
    </message>
    <message>
        <source>没有符合条件的操作记录。</source>
        <translation>No history matches the filters.</translation>
    </message>
    <message>
        <source>回收站中有 %1 条记录。</source>
        <translation>%1 records in the recycle bin.</translation>
    </message>
    <message>
        <source>共 %1 条。</source>
        <translation>%1 in all.</translation>
    </message>
    <message>
        <source>不能恢复</source>
        <translation>Cannot restore</translation>
    </message>
    <message>
        <source>已恢复：%1</source>
        <translation>Restored: %1</translation>
    </message>
</context>
<context>
    <name>InfoOptions</name>
    <message>
        <source>Usage: quillmere [Qt options]
Opens the Quillmere ledger window on the install folder ($FERNCASK_HOME, else
~/.local/share/ferncask). quillmere-setup creates that folder; quillmere-start runs
both, as the desktop menu does.

  -h, --help     Show this help.
  -v, --version  Show the version.
</source>
        <translation>Usage: quillmere [Qt options]
Opens the Quillmere ledger window on the install folder ($FERNCASK_HOME, else
~/.local/share/ferncask). quillmere-setup creates that folder; quillmere-start runs
both, as the desktop menu does.

  -h, --help     Show this help.
  -v, --version  Show the version.
</translation>
    </message>
    <message>
        <source>Usage: quillmere-start [quillmere-setup options]
Starts Quillmere as the desktop menu does: runs quillmere-setup, which creates the
install folder and the ledger on the first start and otherwise only adds what is
missing, then opens the ledger window. On the first start a box tells the starting
authorisation code and where to change it.
Other options go to quillmere-setup (quillmere-setup --help lists them); they shape
a new ledger only.

  -h, --help     Show this help.
  -v, --version  Show the version.
</source>
        <translation>Usage: quillmere-start [quillmere-setup options]
Starts Quillmere as the desktop menu does: runs quillmere-setup, which creates the
install folder and the ledger on the first start and otherwise only adds what is
missing, then opens the ledger window. On the first start a box tells the starting
authorisation code and where to change it.
Other options go to quillmere-setup (quillmere-setup --help lists them); they shape
a new ledger only.

  -h, --help     Show this help.
  -v, --version  Show the version.
</translation>
    </message>
</context>
<context>
    <name>Installer</name>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>%1 (it was empty or unreadable; written again)</source>
        <translation>%1 (it was empty or unreadable; written again)</translation>
    </message>
    <message>
        <source>--people %1: %2 keeps its head count %3; change it with &quot;设置人数&quot; in the settlement centre</source>
        <translation>--people %1: %2 keeps its head count %3; change it with &quot;Set head count&quot; in the settlement centre</translation>
    </message>
    <message>
        <source>--people %1: %2 is kept as it is, although it holds no head count; set one with &quot;设置人数&quot; in the settlement centre</source>
        <translation>--people %1: %2 is kept as it is, although it holds no head count; set one with &quot;Set head count&quot; in the settlement centre</translation>
    </message>
    <message>
        <source>The %1 is locked by another program, which did not release it within %2 s (%3); nothing was written into it. Run quillmere-setup again once that program has finished or been closed</source>
        <translation>The %1 is locked by another program, which did not release it within %2 s (%3); nothing was written into it. Run quillmere-setup again once that program has finished or been closed</translation>
    </message>
    <message>
        <source>; the file as it was before the repair is kept as %1</source>
        <translation>; the file as it was before the repair is kept as %1</translation>
    </message>
    <message>
        <source>%1 is damaged in %2 and could not be rebuilt from its tables (%3), so it is left as it was%4. Put back a copy of the ledger</source>
        <translation>%1 is damaged in %2 and could not be rebuilt from its tables (%3), so it is left as it was%4. Put back a copy of the ledger</translation>
    </message>
    <message>
        <source>%1 (the ledger file as it was before the repair)</source>
        <translation>%1 (the ledger file as it was before the repair)</translation>
    </message>
    <message>
        <source>%1 is still damaged after the repair: %2%3. Put back a copy of the ledger</source>
        <translation>%1 is still damaged after the repair: %2%3. Put back a copy of the ledger</translation>
    </message>
    <message>
        <source>%1 (repaired: it was damaged in %2; rebuilt from the rows of its tables %3, with the indexes %4 made anew; SQLite&apos;s quick_check now finds nothing)</source>
        <translation>%1 (repaired: it was damaged in %2; rebuilt from the rows of its tables %3, with the indexes %4 made anew; SQLite&apos;s quick_check now finds nothing)</translation>
    </message>
    <message>
        <source>--repair: %1 passes SQLite&apos;s check; there is nothing to repair</source>
        <translation>--repair: %1 passes SQLite&apos;s check; there is nothing to repair</translation>
    </message>
    <message>
        <source>%1 is damaged: %2. Nothing was written into it. %3</source>
        <translation>%1 is damaged: %2. Nothing was written into it. %3</translation>
    </message>
    <message>
        <source>Its tables read whole: quillmere-setup --repair keeps a copy of the file and rebuilds the rest from their rows</source>
        <translation>Its tables read whole: quillmere-setup --repair keeps a copy of the file and rebuilds the rest from their rows</translation>
    </message>
    <message>
        <source>A table is damaged, and the rows in its damaged pages cannot be rebuilt: put back a copy of the ledger</source>
        <translation>A table is damaged, and the rows in its damaged pages cannot be rebuilt: put back a copy of the ledger</translation>
    </message>
    <message>
        <source>%1 is not a ledger file (%2); nothing was written into it. Put back a copy of the ledger, or move this file away and run quillmere-setup again</source>
        <translation>%1 is not a ledger file (%2); nothing was written into it. Put back a copy of the ledger, or move this file away and run quillmere-setup again</translation>
    </message>
    <message>
        <source>--repair: the ledger is on the %1, whose server keeps its data whole; there is nothing to repair</source>
        <translation>--repair: the ledger is on the %1, whose server keeps its data whole; there is nothing to repair</translation>
    </message>
    <message>
        <source>--member %1: already in the member table</source>
        <translation>--member %1: already in the member table</translation>
    </message>
    <message>
        <source>member %1</source>
        <translation>member %1</translation>
    </message>
    <message>
        <source>%1 in the %2</source>
        <translation>%1 in the %2</translation>
    </message>
    <message>
        <source>authorisation code (replaced by --reset-code)</source>
        <translation>authorisation code (replaced by --reset-code)</translation>
    </message>
    <message>
        <source>--code: the ledger keeps the authorisation code it has; quillmere-setup --reset-code &lt;digits&gt; replaces it</source>
        <translation>--code: the ledger keeps the authorisation code it has; quillmere-setup --reset-code &lt;digits&gt; replaces it</translation>
    </message>
    <message>
        <source>Cannot create the ledger %1: %2</source>
        <translation>Cannot create the ledger %1: %2</translation>
    </message>
    <message>
        <source>--repair: the ledger was made now; there is nothing to repair</source>
        <translation>--repair: the ledger was made now; there is nothing to repair</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>无法保存语言设置：无法写入 %1。设置没有改变。</source>
        <translation>The language was not saved: cannot write %1. The setting is unchanged.</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>已新建账本。

初始授权码：%1
在“授权密码”框中输入它，按回车或点“OK”。

修改授权码：进入账本后点“设置成员”，在“修改密码”旁的框中输入新密码（只能是数字），再点“修改密码”。

安装目录：%2</source>
        <translation>Created a new ledger.

Starting authorisation code: %1
Type it in the &quot;Code&quot; box and press Enter or click &quot;OK&quot;.

To change the code: open the ledger, click &quot;Members&quot;, type the new code (digits only) in the box beside &quot;Change code&quot;, then click &quot;Change code&quot;.

Install folder: %2</translation>
    </message>
    <message>
        <source>Cannot run %1: %2</source>
        <translation>Cannot run %1: %2</translation>
    </message>
    <message>
        <source>Cannot start %1: %2</source>
        <translation>Cannot start %1: %2</translation>
    </message>
</context>
<context>
    <name>LedgerBackup</name>
    <message>
        <source>备份文件有误：%1；没有写入任何内容</source>
        <translation>The backup file is faulty: %1; nothing was written</translation>
    </message>
    <message>
        <source>缺少 %1</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>%1 应为文本或 null</source>
        <translation>%1 should be text or null</translation>
    </message>
    <message>
        <source>%1 应为文本</source>
        <translation>%1 should be text</translation>
    </message>
    <message>
        <source>%1 应为不小于 %2 的整数或 null</source>
        <translation>%1 should be an integer of at least %2, or null</translation>
    </message>
    <message>
        <source>%1 应为不小于 %2 的整数</source>
        <translation>%1 should be an integer of at least %2</translation>
    </message>
    <message>
        <source>%1 应为数组</source>
        <translation>%1 should be an array</translation>
    </message>
    <message>
        <source>%1 应为对象</source>
        <translation>%1 should be an object</translation>
    </message>
    <message>
        <source>%1 的 id %2 与前面的重复</source>
        <translation>%1: id %2 repeats an earlier one</translation>
    </message>
    <message>
        <source>members 应只含文本</source>
        <translation>members should hold only text</translation>
    </message>
    <message>
        <source>headCount 应为 1 到 99 的整数或 null</source>
        <translation>headCount should be an integer from 1 to 99, or null</translation>
    </message>
    <message>
        <source>%1[%2] 应为不小于 1 的整数</source>
        <translation>%1[%2] should be an integer of at least 1</translation>
    </message>
    <message>
        <source>%1 应为对象、数组或 null</source>
        <translation>%1 should be an object, an array or null</translation>
    </message>
    <message>
        <source>%1 不是可读的固定支出（rule、from、until、for）</source>
        <translation>%1 is not a readable recurring expense (rule, from, until, for)</translation>
    </message>
    <message>
        <source>不是 JSON（%1，第 %2 个字节处）</source>
        <translation>not JSON (%1, at byte %2)</translation>
    </message>
    <message>
        <source>不是 Quillmere 账本的备份（format 应为 &quot;%1&quot;）</source>
        <translation>not a backup of a Quillmere ledger (format should be &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>缺少版本号 version，或它不是整数</source>
        <translation>the version number (version) is missing or is not an integer</translation>
    </message>
    <message>
        <source>备份文件的版本 %1 未知：这个版本的 Quillmere 只能恢复版本 %2 的备份；没有写入任何内容</source>
        <translation>Unknown backup file version %1: this version of Quillmere can only restore backups of version %2; nothing was written</translation>
    </message>
    <message>
        <source>账本还没有 %1 表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger does not have the table(s) %1 yet: run quillmere-setup first; it only adds the missing tables and does not change existing records</translation>
    </message>
    <message>
        <source>%1 表 %2 行</source>
        <translation>table %1, rows: %2</translation>
    </message>
    <message>
        <source>账本不是空的（%1）：备份只能恢复到空账本，没有写入任何内容。请用 quillmere-setup 建一个新账本（不加 -m 成员）再恢复</source>
        <translation>The ledger is not empty (%1): a backup can only be restored into an empty ledger; nothing was written. Create a new ledger with quillmere-setup (without -m members) and restore into it</translation>
    </message>
    <message>
        <source>恢复备份时写入失败：%1；没有写入任何内容</source>
        <translation>Writing failed while restoring the backup: %1; nothing was written</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>LedgerChanges</name>
    <message>
        <source>新增 %n 条</source>
        <translation>added %n</translation>
    </message>
    <message>
        <source>修改 %n 条</source>
        <translation>changed %n</translation>
    </message>
    <message>
        <source>删除 %n 条</source>
        <translation>deleted %n</translation>
    </message>
    <message>
        <source>导入 %n 条</source>
        <translation>imported %n</translation>
    </message>
    <message>
        <source>恢复 %n 条</source>
        <translation>restored %n</translation>
    </message>
    <message>
        <source>审核 %n 次</source>
        <translation>audits: %n</translation>
    </message>
    <message>
        <source>撤销审核 %n 次</source>
        <translation>audits undone: %n</translation>
    </message>
    <message>
        <source>增加成员 %n 名</source>
        <translation>members added: %n</translation>
    </message>
    <message>
        <source>删除成员 %n 名</source>
        <translation>members removed: %n</translation>
    </message>
    <message>
        <source>其他程序</source>
        <translation>another program</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 — 点击刷新</source>
        <translation>%1 — click Refresh</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>LedgerCheck</name>
    <message>
        <source>%1 does not exist; run quillmere-setup to make it</source>
        <translation>%1 does not exist; run quillmere-setup to make it</translation>
    </message>
    <message>
        <source>%1 is empty (0 bytes) and holds no ledger; run quillmere-setup to make it</source>
        <translation>%1 is empty (0 bytes) and holds no ledger; run quillmere-setup to make it</translation>
    </message>
    <message>
        <source>%1: table %2 is missing; run quillmere-setup to add it</source>
        <translation>%1: table %2 is missing; run quillmere-setup to add it</translation>
    </message>
    <message>
        <source>%1: the password table holds no row; run quillmere-setup to add one</source>
        <translation>%1: the password table holds no row; run quillmere-setup to add one</translation>
    </message>
    <message>
        <source>, and %1 more lines</source>
        <translation>, and %1 more lines</translation>
    </message>
    <message>
        <source>, and %1 more line</source>
        <translation>, and %1 more line</translation>
    </message>
    <message>
        <source>pages outside every table and index (SQLite&apos;s quick_check: %1)</source>
        <translation>pages outside every table and index (SQLite&apos;s quick_check: %1)</translation>
    </message>
    <message>
        <source>%1 (SQLite&apos;s quick_check: %2)</source>
        <translation>%1 (SQLite&apos;s quick_check: %2)</translation>
    </message>
    <message>
        <source>the file&apos;s catalog</source>
        <translation>the file&apos;s catalog</translation>
    </message>
</context>
<context>
    <name>LedgerCommands</name>
    <message>
        <source>%1  %2  %3 条记录  %4 元</source>
        <translation>%1  %2  %3 records  %4 yuan</translation>
    </message>
    <message>
        <source>归档中还没有记录</source>
        <translation>The archive holds no records yet</translation>
    </message>
    <message>
        <source>账本中没有记录，未记录新的账期</source>
        <translation>The ledger holds no records; no new period was recorded</translation>
    </message>
    <message>
        <source>这个账本没有账期表：记录照旧移入了归档，未记录账期（运行 quillmere-setup 可添加账期表）</source>
        <translation>This ledger has no period table: the records were moved into the archive as before, but no period was recorded (run quillmere-setup to add the period table)</translation>
    </message>
    <message>
        <source>已撤销账期 %1（%2）：%3 条记录回到账本</source>
        <translation>Undid period %1 (%2): %3 records are back in the ledger</translation>
    </message>
    <message>
        <source>已导出 %1 条记录到 %2</source>
        <translation>Exported %1 records to %2</translation>
    </message>
    <message>
        <source>%1；没有导入任何记录</source>
        <translation>%1; no records were imported</translation>
    </message>
    <message>
        <source>quillmere-ledger: %1 行有错误，没有导入任何记录（%2 行无误）</source>
        <translation>quillmere-ledger: %1 lines have errors; no records were imported (%2 lines are fine)</translation>
    </message>
    <message>
        <source>%1 条记录都可以导入（只做了检查，没有导入）</source>
        <translation>All %1 records can be imported (only checked; nothing was imported)</translation>
    </message>
    <message>
        <source>已导入 %1 条记录</source>
        <translation>Imported %1 records</translation>
    </message>
    <message>
        <source>已保存结算单到 %1</source>
        <translation>Saved the statement to %1</translation>
    </message>
    <message>
        <source>共 %1 笔，总金额 %2 元</source>
        <translation>%1 expenses, %2 yuan in total</translation>
    </message>
    <message>
        <source>每人支出：</source>
        <translation>Spending per member:</translation>
    </message>
    <message>
        <source>各项支出：</source>
        <translation>Spending per item:</translation>
    </message>
    <message>
        <source>每月支出：</source>
        <translation>Spending per month:</translation>
    </message>
    <message>
        <source>序号为 %1 的记录刚被其他人修改，没有改动：请再试一次</source>
        <translation>Record %1 was just changed by someone else, so nothing was changed: please try again</translation>
    </message>
    <message>
        <source>序号为 %1 的记录刚被删除或审核，没有改动</source>
        <translation>Record %1 was just deleted or audited, so nothing was changed</translation>
    </message>
    <message>
        <source>已修改序号为 %1 的记录</source>
        <translation>Changed record %1</translation>
    </message>
    <message>
        <source>已删除序号为 %1 的记录</source>
        <translation>Deleted record %1</translation>
    </message>
    <message>
        <source>已增加成员“%1”</source>
        <translation>Added member &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已删除成员“%1”</source>
        <translation>Deleted member &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已删除编号为 %1 的还款</source>
        <translation>Deleted repayment %1</translation>
    </message>
    <message>
        <source>账本还没有操作记录的表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger has no history table yet: run quillmere-setup first; it only adds the missing tables and leaves the existing records as they are</translation>
    </message>
    <message>
        <source>已把整个账本备份到 %1</source>
        <translation>Backed up the whole ledger to %1</translation>
    </message>
    <message>
        <source>无法读取标准输入：%1</source>
        <translation>Cannot read standard input: %1</translation>
    </message>
    <message>
        <source>已从标准输入恢复整个账本</source>
        <translation>Restored the whole ledger from standard input</translation>
    </message>
    <message>
        <source>已从 %1 恢复整个账本</source>
        <translation>Restored the whole ledger from %1</translation>
    </message>
    <message>
        <source>账本还没有固定支出的表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger has no tables for recurring expenses yet: run quillmere-setup first; it only adds the missing tables and leaves the existing records as they are</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>paused</translation>
    </message>
    <message>
        <source>已暂停固定支出 #%1</source>
        <translation>Paused recurring expense #%1</translation>
    </message>
    <message>
        <source>已继续固定支出 #%1</source>
        <translation>Resumed recurring expense #%1</translation>
    </message>
    <message>
        <source>已继续固定支出 #%1：暂停期间到期的 %2 笔将在下次 recurring run（或打开窗口）时记入</source>
        <translation>Resumed recurring expense #%1: the %2 occurrences that fell due while it was paused will be added at the next recurring run (or when the window opens)</translation>
    </message>
    <message>
        <source>已继续固定支出 #%1，跳过了暂停期间到期的 %2 笔</source>
        <translation>Resumed recurring expense #%1, skipping the %2 occurrences that fell due while it was paused</translation>
    </message>
    <message>
        <source>已删除固定支出 #%1</source>
        <translation>Deleted recurring expense #%1</translation>
    </message>
    <message>
        <source>an unexpected error stopped the command</source>
        <translation>an unexpected error stopped the command</translation>
    </message>
    <message>
        <source>usage: quillmere-ledger list [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | add --name NAME --amount AMOUNT --item ITEM [--date YYYY-MM-DD] [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... | change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date YYYY-MM-DD] [--info TEXT] [--for NAME[:SHARE|=AMOUNT]... | --for-all] | delete ID | members [--json] | members add NAME | members remove NAME | pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT] | payments [--json] | payments delete ID | plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | plan --period ID [--json] | periods [--json] | audit | undo-audit | export [--archive | --period ID] [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] FILE | import FILE [--dry-run] | statement [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] OUT.pdf | stats [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | history [--json] [--limit N] | restore ENTRY | backup FILE | restore-backup FILE | recurring [--json] | recurring add --name NAME --amount AMOUNT --item ITEM [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY | --weekly 1-7) --from YYYY-MM-DD [--until YYYY-MM-DD] | recurring pause ID | recurring resume ID [--catch-up] | recurring delete ID | recurring run [--until YYYY-MM-DD] | --help</source>
        <translation>usage: quillmere-ledger list [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | add --name NAME --amount AMOUNT --item ITEM [--date YYYY-MM-DD] [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... | change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date YYYY-MM-DD] [--info TEXT] [--for NAME[:SHARE|=AMOUNT]... | --for-all] | delete ID | members [--json] | members add NAME | members remove NAME | pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT] | payments [--json] | payments delete ID | plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | plan --period ID [--json] | periods [--json] | audit | undo-audit | export [--archive | --period ID] [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] FILE | import FILE [--dry-run] | statement [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] OUT.pdf | stats [--period ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json] | history [--json] [--limit N] | restore ENTRY | backup FILE | restore-backup FILE | recurring [--json] | recurring add --name NAME --amount AMOUNT --item ITEM [--info TEXT] [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY | --weekly 1-7) --from YYYY-MM-DD [--until YYYY-MM-DD] | recurring pause ID | recurring resume ID [--catch-up] | recurring delete ID | recurring run [--until YYYY-MM-DD] | --help</translation>
    </message>
    <message>
        <source>Usage: quillmere-ledger COMMAND [OPTIONS]
Keeps, reads and audits the Quillmere ledger the window uses ($FERNCASK_HOME, else
~/.local/share/ferncask, or the ODBC data source &quot;dateinfo&quot;), for scripts and
terminals. The head count comes from number.ini in the install folder.

Commands:
  list [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]
                    The ledger&apos;s expenses, newest record first: id, name,
                    date, amount, item and remark, one a line. In JSON each
                    row&apos;s &quot;for&quot; lists its participants ([]: everyone).
  add --name NAME --amount AMOUNT --item ITEM [--date YYYY-MM-DD] [--info TEXT]
      [--for NAME | --for NAME:SHARE | --for NAME=AMOUNT]...
                    Adds an expense (dated today unless --date says
                    otherwise) by the record editor&apos;s rules and prints its
                    record id. Without --for it is shared by everyone;
                    each --for names a member it is for: evenly, by
                    shares (张三:2 pays twice what 王五:1 pays) or by exact
                    amounts that add up to AMOUNT, one form for all.
  change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date D] [--info T]
      [--for NAME[:SHARE|=AMOUNT]... | --for-all]
                    Changes what the options give of the expense ID; --for
                    replaces its participants, --for-all shares it among
                    everyone again.
  delete ID         Deletes the expense ID.
  members [--json]  The members, in the member table&apos;s order.
  members add NAME | members remove NAME
                    Adds a member, or removes every member of that name.
  pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT]
                    Records that one member paid another back (today unless
                    --date says otherwise) and prints its id.
  payments [--json] The open payments (not yet audited), by day: id, from,
                    to, amount, date and remark, one a line.
  payments delete ID
                    Deletes the open payment ID.
  plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]
                    The settlement plan over the ledger&apos;s rows and open
                    payments dated within the days (both ends whole; each
                    optional).
  plan --period ID [--json]
                    The plan of an audited period as it was audited (ID 0:
                    the older records).
  periods [--json]  The audited periods, newest first.
  audit             Moves every ledger row into the archive as a new period
                    and prints its id.
  undo-audit        Moves the newest period&apos;s rows back into the ledger.
  export [--archive | --period ID] [--name NAME] [--from D] [--to D] FILE
                    Writes the ledger&apos;s rows (or the archive&apos;s, or a
                    period&apos;s) as CSV for a spreadsheet; FILE - is the
                    terminal. With --period, --name, --from and --to
                    choose among the period&apos;s rows.
  import FILE [--dry-run]
                    Adds the rows of a CSV file as new expenses, all or
                    none; prints each bad line as LINE: reason.
  statement [--period ID] [--from D] [--to D] OUT.pdf
                    Writes the printable statement of a period or a range
                    of days (A4, PDF): the plan and the rows. With both,
                    the period&apos;s rows of those days.
  stats [--period ID] [--from D] [--to D] [--json]
                    Spending per member, per item and per month, as the
                    charts draw it; the days as with statement.
  history [--json] [--limit N]
                    The history of every change to the ledger&apos;s data, newest
                    first (at most N entries): the entry&apos;s id, a tab, then
                    when, who, what and the record, one a line.
  restore ENTRY     Takes the history entry ENTRY back (a deleted expense
                    returns, a change is undone, ...) and prints the new
                    entry; when it cannot, says why and changes nothing.
  backup FILE       Writes the whole ledger (members, head count, code hash,
                    ledger, archive, payments, periods, history) as one JSON
                    document, replacing FILE in one step; FILE - is the
                    terminal.
  restore-backup FILE
                    Fills an empty ledger, embedded or server, from such a
                    document, all or nothing; refuses a ledger that has rows.
  recurring [--json]
                    The recurring expenses (rent, internet, ...) by id: id,
                    name, amount, item, rule, first day, last day, then
                    暂停 or the next day one falls due, one a line.
  recurring add --name NAME --amount AMOUNT --item ITEM [--info TEXT]
      [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY | --weekly 1-7)
      --from YYYY-MM-DD [--until YYYY-MM-DD]
                    Adds a recurring expense and prints its id: every month
                    on DAY (1-31; a shorter month&apos;s last day instead) or
                    every week on a weekday (1 Monday ... 7 Sunday), from
                    the first day through the last, if given.
  recurring pause ID | recurring delete ID
                    Pauses or deletes the recurring expense ID.
  recurring resume ID [--catch-up]
                    Resumes it; what fell due while it was paused is passed
                    over, or with --catch-up added by the next run.
  recurring run [--until YYYY-MM-DD]
                    Adds every occurrence due through the day (today) that
                    was never added, each once however many run at once,
                    and prints the new record ids, one a line.

Options:
  --json            Print JSON (UTF-8) instead of text.
  -h, --help        Show this help.
  -v, --version     Show the version.

Exit status: 0 done, 1 the ledger could not be read or changed, 2 bad arguments.
</source>
        <translation>Usage: quillmere-ledger COMMAND [OPTIONS]
Keeps, reads and audits the Quillmere ledger the window uses ($FERNCASK_HOME, else
~/.local/share/ferncask, or the ODBC data source &quot;dateinfo&quot;), for scripts and
terminals. The head count comes from number.ini in the install folder.

Commands:
  list [--name NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]
                    The ledger&apos;s expenses, newest record first: id, name,
                    date, amount, item and remark, one a line. In JSON each
                    row&apos;s &quot;for&quot; lists its participants ([]: everyone).
  add --name NAME --amount AMOUNT --item ITEM [--date YYYY-MM-DD] [--info TEXT]
      [--for NAME | --for NAME:SHARE | --for NAME=AMOUNT]...
                    Adds an expense (dated today unless --date says
                    otherwise) by the record editor&apos;s rules and prints its
                    record id. Without --for it is shared by everyone;
                    each --for names a member it is for: evenly, by
                    shares (Alice:2 pays twice what Carol:1 pays) or by exact
                    amounts that add up to AMOUNT, one form for all.
  change ID [--name NAME] [--amount AMOUNT] [--item ITEM] [--date D] [--info T]
      [--for NAME[:SHARE|=AMOUNT]... | --for-all]
                    Changes what the options give of the expense ID; --for
                    replaces its participants, --for-all shares it among
                    everyone again.
  delete ID         Deletes the expense ID.
  members [--json]  The members, in the member table&apos;s order.
  members add NAME | members remove NAME
                    Adds a member, or removes every member of that name.
  pay --from NAME --to NAME --amount AMOUNT [--date YYYY-MM-DD] [--info TEXT]
                    Records that one member paid another back (today unless
                    --date says otherwise) and prints its id.
  payments [--json] The open payments (not yet audited), by day: id, from,
                    to, amount, date and remark, one a line.
  payments delete ID
                    Deletes the open payment ID.
  plan [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]
                    The settlement plan over the ledger&apos;s rows and open
                    payments dated within the days (both ends whole; each
                    optional).
  plan --period ID [--json]
                    The plan of an audited period as it was audited (ID 0:
                    the older records).
  periods [--json]  The audited periods, newest first.
  audit             Moves every ledger row into the archive as a new period
                    and prints its id.
  undo-audit        Moves the newest period&apos;s rows back into the ledger.
  export [--archive | --period ID] [--name NAME] [--from D] [--to D] FILE
                    Writes the ledger&apos;s rows (or the archive&apos;s, or a
                    period&apos;s) as CSV for a spreadsheet; FILE - is the
                    terminal. With --period, --name, --from and --to
                    choose among the period&apos;s rows.
  import FILE [--dry-run]
                    Adds the rows of a CSV file as new expenses, all or
                    none; prints each bad line as LINE: reason.
  statement [--period ID] [--from D] [--to D] OUT.pdf
                    Writes the printable statement of a period or a range
                    of days (A4, PDF): the plan and the rows. With both,
                    the period&apos;s rows of those days.
  stats [--period ID] [--from D] [--to D] [--json]
                    Spending per member, per item and per month, as the
                    charts draw it; the days as with statement.
  history [--json] [--limit N]
                    The history of every change to the ledger&apos;s data, newest
                    first (at most N entries): the entry&apos;s id, a tab, then
                    when, who, what and the record, one a line.
  restore ENTRY     Takes the history entry ENTRY back (a deleted expense
                    returns, a change is undone, ...) and prints the new
                    entry; when it cannot, says why and changes nothing.
  backup FILE       Writes the whole ledger (members, head count, code hash,
                    ledger, archive, payments, periods, history) as one JSON
                    document, replacing FILE in one step; FILE - is the
                    terminal.
  restore-backup FILE
                    Fills an empty ledger, embedded or server, from such a
                    document, all or nothing; refuses a ledger that has rows.
  recurring [--json]
                    The recurring expenses (rent, internet, ...) by id: id,
                    name, amount, item, rule, first day, last day, then
                    paused or the next day one falls due, one a line.
  recurring add --name NAME --amount AMOUNT --item ITEM [--info TEXT]
      [--for NAME[:SHARE|=AMOUNT]]... (--monthly DAY | --weekly 1-7)
      --from YYYY-MM-DD [--until YYYY-MM-DD]
                    Adds a recurring expense and prints its id: every month
                    on DAY (1-31; a shorter month&apos;s last day instead) or
                    every week on a weekday (1 Monday ... 7 Sunday), from
                    the first day through the last, if given.
  recurring pause ID | recurring delete ID
                    Pauses or deletes the recurring expense ID.
  recurring resume ID [--catch-up]
                    Resumes it; what fell due while it was paused is passed
                    over, or with --catch-up added by the next run.
  recurring run [--until YYYY-MM-DD]
                    Adds every occurrence due through the day (today) that
                    was never added, each once however many run at once,
                    and prints the new record ids, one a line.

Options:
  --json            Print JSON (UTF-8) instead of text.
  -h, --help        Show this help.
  -v, --version     Show the version.

Exit status: 0 done, 1 the ledger could not be read or changed, 2 bad arguments.
</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>the command comes first, before %1</source>
        <translation>the command comes first, before %1</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 is not a payment id (a whole number as payments shows it)</source>
        <translation>%1 is not a payment id (a whole number as payments shows it)</translation>
    </message>
    <message>
        <source>%1 is not a history entry id (a whole number as history shows it)</source>
        <translation>%1 is not a history entry id (a whole number as history shows it)</translation>
    </message>
    <message>
        <source>%1 is not a recurring expense id (a whole number as recurring shows it)</source>
        <translation>%1 is not a recurring expense id (a whole number as recurring shows it)</translation>
    </message>
    <message>
        <source>%1 is not a record id (a whole number as list shows it)</source>
        <translation>%1 is not a record id (a whole number as list shows it)</translation>
    </message>
    <message>
        <source>%1 takes no %2</source>
        <translation>%1 takes no %2</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>%1 is given twice</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>--for needs a member&apos;s name</source>
        <translation>--for needs a member&apos;s name</translation>
    </message>
    <message>
        <source>--limit %1 is not a whole number of 1 or more</source>
        <translation>--limit %1 is not a whole number of 1 or more</translation>
    </message>
    <message>
        <source>--monthly cannot be combined with --weekly</source>
        <translation>--monthly cannot be combined with --weekly</translation>
    </message>
    <message>
        <source>--monthly %1 is not a day of the month (a whole number from 1 to 31)</source>
        <translation>--monthly %1 is not a day of the month (a whole number from 1 to 31)</translation>
    </message>
    <message>
        <source>--weekly %1 is not a weekday (a whole number from 1, Monday, to 7, Sunday)</source>
        <translation>--weekly %1 is not a weekday (a whole number from 1, Monday, to 7, Sunday)</translation>
    </message>
    <message>
        <source>--period %1 is not a period id (a whole number as periods lists it)</source>
        <translation>--period %1 is not a period id (a whole number as periods lists it)</translation>
    </message>
    <message>
        <source>%1 %2 is not a date YYYY-MM-DD</source>
        <translation>%1 %2 is not a date YYYY-MM-DD</translation>
    </message>
    <message>
        <source>plan --period cannot be combined with --from or --to</source>
        <translation>plan --period cannot be combined with --from or --to</translation>
    </message>
    <message>
        <source>--period cannot be combined with --archive</source>
        <translation>--period cannot be combined with --archive</translation>
    </message>
    <message>
        <source>%1 needs a file (&quot;-&quot; for the terminal)</source>
        <translation>%1 needs a file (&quot;-&quot; for the terminal)</translation>
    </message>
    <message>
        <source>%1 needs the payment id</source>
        <translation>%1 needs the payment id</translation>
    </message>
    <message>
        <source>%1 needs the history entry id</source>
        <translation>%1 needs the history entry id</translation>
    </message>
    <message>
        <source>%1 needs the recurring expense id</source>
        <translation>%1 needs the recurring expense id</translation>
    </message>
    <message>
        <source>%1 needs the record id</source>
        <translation>%1 needs the record id</translation>
    </message>
    <message>
        <source>%1 needs a name</source>
        <translation>%1 needs a name</translation>
    </message>
    <message>
        <source>add needs %1</source>
        <translation>add needs %1</translation>
    </message>
    <message>
        <source>recurring add needs %1</source>
        <translation>recurring add needs %1</translation>
    </message>
    <message>
        <source>recurring add needs --monthly DAY or --weekly 1-7</source>
        <translation>recurring add needs --monthly DAY or --weekly 1-7</translation>
    </message>
    <message>
        <source>--until %1 is before --from %2</source>
        <translation>--until %1 is before --from %2</translation>
    </message>
    <message>
        <source>pay needs %1</source>
        <translation>pay needs %1</translation>
    </message>
    <message>
        <source>change needs at least one of --name, --amount, --item, --date, --info, --for, --for-all</source>
        <translation>change needs at least one of --name, --amount, --item, --date, --info, --for, --for-all</translation>
    </message>
    <message>
        <source>--for cannot be combined with --for-all</source>
        <translation>--for cannot be combined with --for-all</translation>
    </message>
    <message>
        <source>--from %1 is after --to %2</source>
        <translation>--from %1 is after --to %2</translation>
    </message>
    <message>
        <source>quillmere-ledger: 无法写入标准输出：%1
</source>
        <translation>quillmere-ledger: cannot write to standard output: %1
</translation>
    </message>
</context>
<context>
    <name>LedgerService</name>
    <message>
        <source>no ledger at %1: run quillmere-setup to create one, or set FERNCASK_HOME to the install folder that holds it</source>
        <translation>no ledger at %1: run quillmere-setup to create one, or set FERNCASK_HOME to the install folder that holds it</translation>
    </message>
    <message>
        <source>账本中没有序号为 %1 的记录</source>
        <translation>The ledger has no record No. %1</translation>
    </message>
    <message>
        <source>操作记录中没有 #%1</source>
        <translation>History has no entry #%1</translation>
    </message>
    <message>
        <source>没有编号为 %1 的固定支出</source>
        <translation>There is no recurring expense #%1</translation>
    </message>
    <message>
        <source>固定支出 #%1 已暂停，没有改动</source>
        <translation>Recurring expense #%1 is already paused; nothing was changed</translation>
    </message>
    <message>
        <source>固定支出 #%1 没有暂停，没有改动</source>
        <translation>Recurring expense #%1 is not paused; nothing was changed</translation>
    </message>
    <message>
        <source>无法读取备份文件 %1：%2</source>
        <translation>Cannot read the backup file %1: %2</translation>
    </message>
    <message>
        <source>账本已从备份恢复，但人数没有写入：%1</source>
        <translation>The ledger was restored from the backup, but the head count was not written: %1</translation>
    </message>
    <message>
        <source>还款 %1 已随账期审核，不能删除；先撤销该账期的审核</source>
        <translation>Repayment %1 was audited with its period and cannot be deleted; undo that period&apos;s audit first</translation>
    </message>
    <message>
        <source>没有编号为 %1 的还款</source>
        <translation>There is no repayment #%1</translation>
    </message>
    <message>
        <source>，其中 %1</source>
        <translation>, limited to %1</translation>
    </message>
    <message>
        <source>账期 %1 不存在（quillmere-ledger periods 列出所有账期）</source>
        <translation>Period %1 does not exist (quillmere-ledger periods lists all periods)</translation>
    </message>
    <message>
        <source>没有可撤销的账期：归档中没有审核时记录的账期</source>
        <translation>No period to undo: the archive holds no period recorded by an audit</translation>
    </message>
    <message>
        <source>成员列表中没有“%1”</source>
        <translation>&quot;%1&quot; is not in the member list</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1 起</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>截至 %1</source>
        <translation>until %1</translation>
    </message>
    <message>
        <source>全部记录</source>
        <translation>all records</translation>
    </message>
    <message>
        <source>%1  %2 至 %3</source>
        <translation>%1  %2 to %3</translation>
    </message>
</context>
<context>
    <name>LedgerStats</name>
    <message>
        <source>%1 %2 的金额无法统计：%3</source>
        <translation>Cannot count the amount of %1&apos;s expense on %2: %3</translation>
    </message>
    <message>
        <source>%1 %2：%3</source>
        <extracomment>The record id&apos;s column title (序号), the id, and why its amount cannot be counted.</extracomment>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <source>其他</source>
        <extracomment>The item chart&apos;s entry for every item beyond the largest eight, together.</extracomment>
        <translation>Other</translation>
    </message>
    <message>
        <source>（未填项目）</source>
        <translation>(no item)</translation>
    </message>
</context>
<context>
    <name>LedgerStore</name>
    <message>
        <source>账本还没有操作记录的表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger has no History tables yet: run quillmere-setup first; it only adds the missing tables and does not change existing records</translation>
    </message>
    <message>
        <source>操作记录中没有 #%1</source>
        <translation>History has no entry #%1</translation>
    </message>
    <message>
        <source>授权码的修改不能恢复：操作记录从不保存授权码</source>
        <translation>A code change cannot be restored: History never keeps codes</translation>
    </message>
    <message>
        <source>记录 #%1 已在账本中，未做任何改动</source>
        <translation>Record #%1 is already in the ledger; nothing was changed</translation>
    </message>
    <message>
        <source>记录 #%1 已审核归档，未做任何改动</source>
        <translation>Record #%1 has been audited and archived; nothing was changed</translation>
    </message>
    <message>
        <source>记录 #%1 此后已有改动（或已删除、已审核），未做任何改动</source>
        <translation>Record #%1 has changed since then (or was deleted or audited); nothing was changed</translation>
    </message>
    <message>
        <source>这些记录此后已有改动（或已删除、已审核），未做任何改动</source>
        <translation>These records have changed since then (or were deleted or audited); nothing was changed</translation>
    </message>
    <message>
        <source>这项操作不能恢复</source>
        <translation>This action cannot be restored</translation>
    </message>
    <message>
        <source>还款 #%1 仍在账上，未做任何改动</source>
        <translation>Repayment #%1 is still in the ledger; nothing was changed</translation>
    </message>
    <message>
        <source>还款 #%1 此后已有改动（或已删除、已审核），未做任何改动</source>
        <translation>Repayment #%1 has changed since then (or was deleted or audited); nothing was changed</translation>
    </message>
    <message>
        <source>%1 已是成员，未做任何改动</source>
        <translation>%1 is already a member; nothing was changed</translation>
    </message>
    <message>
        <source>%1 已不是成员，未做任何改动</source>
        <translation>%1 is no longer a member; nothing was changed</translation>
    </message>
    <message>
        <source>撤销审核不能恢复：请重新审核</source>
        <translation>An undone audit cannot be restored: audit again instead</translation>
    </message>
    <message>
        <source>账本还没有固定支出的表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger has no tables for recurring expenses yet: run quillmere-setup first; it only adds the missing tables and does not change existing records</translation>
    </message>
    <message>
        <source>操作 #%1 的固定支出无法读取，未做任何改动</source>
        <translation>The recurring expense in entry #%1 cannot be read; nothing was changed</translation>
    </message>
    <message>
        <source>固定支出 #%1 已在账本中，未做任何改动</source>
        <translation>Recurring expense #%1 is already in the ledger; nothing was changed</translation>
    </message>
    <message>
        <source>固定支出 #%1 此后已有改动（或已删除），未做任何改动</source>
        <translation>Recurring expense #%1 has changed since then (or was deleted); nothing was changed</translation>
    </message>
    <message>
        <source>账本还没有记录分摊和还款的表：请先运行 quillmere-setup，它只添加缺少的表，不改动已有的记录</source>
        <translation>The ledger has no tables for splits and repayments yet: run quillmere-setup first; it only adds the missing tables and does not change existing records</translation>
    </message>
    <message>
        <source>账本文件 %1 已损坏：%2。没有写入任何内容。表中的记录完好：运行 quillmere-setup --repair，它先留一份文件的副本，再从记录重建损坏的部分</source>
        <translation>The ledger file %1 is damaged: %2. Nothing was written. The records in the tables are intact: run quillmere-setup --repair, which first keeps a copy of the file and then rebuilds the damaged parts from the records</translation>
    </message>
    <message>
        <source>账本文件 %1 已损坏：%2。没有写入任何内容。损坏在表中，无法从记录重建：请放回账本的备份</source>
        <translation>The ledger file %1 is damaged: %2. Nothing was written. The damage is in the tables and cannot be rebuilt from the records: put back a backup of the ledger</translation>
    </message>
    <message>
        <source>账期 %1 不存在</source>
        <translation>Period %1 does not exist</translation>
    </message>
    <message>
        <source>只能撤销最近一次审核的账期</source>
        <translation>Only the most recently audited period can be undone</translation>
    </message>
    <message>
        <source>归档中该账期的记录已有变化，未撤销任何记录</source>
        <translation>The period&apos;s records in the archive have changed; no record was taken back</translation>
    </message>
    <message>
        <source>%1: the password table holds no row; run quillmere-setup to add one</source>
        <translation>%1: the password table holds no row; run quillmere-setup to add one</translation>
    </message>
</context>
<context>
    <name>LedgerView</name>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>sarch</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>计算金额</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>结算中心</source>
        <translation>Settlement</translation>
    </message>
    <message>
        <source>设置成员</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>日期查询</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>风格1</source>
        <translation>Style 1</translation>
    </message>
    <message>
        <source>风格2</source>
        <translation>Style 2</translation>
    </message>
    <message>
        <source>风格3</source>
        <translation>Style 3</translation>
    </message>
    <message>
        <source>风格4</source>
        <translation>Style 4</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>账本</source>
        <translation>Ledger</translation>
    </message>
    <message>
        <source>开始日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>更多…</source>
        <translation>More…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>警告:本软件安装目录必须是c:\ferncask\目录下，否则不能正常运行！请重新安装本软件！</source>
        <translation>Warning: the install folder of this program must be c:\ferncask\, otherwise it cannot run properly! Please reinstall the program!</translation>
    </message>
    <message>
        <source>警告!!!</source>
        <translation>Warning!!!</translation>
    </message>
    <message>
        <source>Quillmere 正在等待其他程序释放账本，请稍候……</source>
        <translation>Quillmere is waiting for another program to release the ledger…</translation>
    </message>
    <message>
        <source>结算方案</source>
        <translation>Settlement plan</translation>
    </message>
    <message>
        <source>账期</source>
        <translation>Periods</translation>
    </message>
    <message>
        <source>导出CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>导入CSV…</source>
        <translation>Import CSV…</translation>
    </message>
    <message>
        <source>打印结算单…</source>
        <translation>Print statement…</translation>
    </message>
    <message>
        <source>统计图</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>记录还款…</source>
        <translation>Record repayment…</translation>
    </message>
    <message>
        <source>操作记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>固定支出</source>
        <translation>Recurring</translation>
    </message>
    <message>
        <source>下次启动 Quillmere 时使用所选的语言。现在重新启动吗？需要再次输入授权码。</source>
        <translation>Quillmere uses the chosen language from its next start. Restart now? You will enter the code again.</translation>
    </message>
    <message>
        <source>无法重新启动 Quillmere：请关闭后再打开它。</source>
        <translation>Quillmere could not restart: close it and open it again.</translation>
    </message>
</context>
<context>
    <name>MemberPanel</name>
    <message>
        <source>增加新成员</source>
        <translation>New member</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>成员列表</source>
        <translation>Members</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>离开</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Set code</translation>
    </message>
    <message>
        <source>请输入密码！</source>
        <translation>Please enter a code!</translation>
    </message>
    <message>
        <source>只能使用数字做为密码！请重新输入！</source>
        <translation>The code may contain digits only! Please enter it again!</translation>
    </message>
    <message>
        <source>账本的密码表还是旧格式，存不下新密码。请先运行 quillmere-setup --dsn 更新账本，再修改密码。密码没有改变。</source>
        <translation>The ledger&apos;s code table is still in the old format and cannot hold the new code. Run quillmere-setup --dsn to update the ledger first, then change the code. The code has not changed.</translation>
    </message>
    <message>
        <source>修改密码成功！</source>
        <translation>Code changed!</translation>
    </message>
    <message>
        <source>新成员姓名</source>
        <translation>New member&apos;s name</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New code</translation>
    </message>
</context>
<context>
    <name>MemberRules</name>
    <message>
        <source>请输入成员姓名！</source>
        <translation>Please enter the member&apos;s name!</translation>
    </message>
    <message>
        <source>姓名超过 %1 个字符</source>
        <translation>The name is longer than %1 characters</translation>
    </message>
</context>
<context>
    <name>Money</name>
    <message>
        <source>The amounts add up to more than an exact amount can hold</source>
        <translation>The amounts add up to more than an exact amount can hold</translation>
    </message>
</context>
<context>
    <name>MoneySum</name>
    <message>
        <source>Floating point overflow</source>
        <translation>Floating point overflow</translation>
    </message>
</context>
<context>
    <name>ParticipantRules</name>
    <message>
        <source>请填写 %1 的份数</source>
        <translation>Please enter %1&apos;s shares</translation>
    </message>
    <message>
        <source>请填写 %1 的金额</source>
        <translation>Please enter %1&apos;s amount</translation>
    </message>
    <message>
        <source>%1 的份数“%2”不是大于 0、最多两位小数的数</source>
        <translation>Shares &quot;%2&quot; for %1 are not a number above 0 with at most two decimal places</translation>
    </message>
    <message>
        <source>%1 的金额“%2”不是最多两位小数的金额</source>
        <translation>Amount &quot;%2&quot; for %1 is not an amount with at most two decimal places</translation>
    </message>
    <message>
        <source>%1 不是成员</source>
        <translation>%1 is not a member</translation>
    </message>
    <message>
        <source>%1 在分摊中出现了两次</source>
        <translation>%1 appears twice in the split</translation>
    </message>
    <message>
        <source>分摊“%1”没有姓名</source>
        <translation>Split &quot;%1&quot; has no name</translation>
    </message>
    <message>
        <source>分摊方式不能混用：“%1”与“%2”</source>
        <translation>Ways of splitting cannot be mixed: &quot;%1&quot; and &quot;%2&quot;</translation>
    </message>
    <message>
        <source>分摊：%1</source>
        <translation>Split: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>分摊金额合计 %1，与金额 %2 不符</source>
        <translation>The split amounts add up to %1, which does not match the amount %2</translation>
    </message>
    <message>
        <source>未选参与人：由所有人分摊</source>
        <translation>No participants chosen: split among everyone</translation>
    </message>
    <message>
        <source>填写金额后显示各人应摊的数目</source>
        <translation>Enter the amount to see each person&apos;s share</translation>
    </message>
    <message>
        <source>还差 %1 元</source>
        <translation>%1 yuan short</translation>
    </message>
    <message>
        <source>多出 %1 元</source>
        <translation>%1 yuan too much</translation>
    </message>
    <message>
        <source>各人应摊：%1</source>
        <translation>Shares: %1</translation>
    </message>
</context>
<context>
    <name>PasswordHash</name>
    <message>
        <source>libsodium could not be initialised</source>
        <translation>libsodium could not be initialised</translation>
    </message>
    <message>
        <source>Out of memory while hashing the password</source>
        <translation>Out of memory while hashing the password</translation>
    </message>
</context>
<context>
    <name>PeriodSummary</name>
    <message>
        <source>较早的记录</source>
        <translation>Older records</translation>
    </message>
    <message>
        <source>%1  %2 至 %3</source>
        <translation>%1  %2 to %3</translation>
    </message>
</context>
<context>
    <name>PeriodsWindow</name>
    <message>
        <source>账期</source>
        <translation>Periods</translation>
    </message>
    <message>
        <source>审核时间</source>
        <translation>Audited at</translation>
    </message>
    <message>
        <source>日期范围</source>
        <translation>Dates</translation>
    </message>
    <message>
        <source>笔数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>总额</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>结算方案</source>
        <translation>Settlement plan</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>撤销审核</source>
        <translation>Undo audit</translation>
    </message>
    <message>
        <source>把最近一次审核的记录移回账本</source>
        <translation>Moves the records of the latest audit back into the ledger</translation>
    </message>
    <message>
        <source>打印结算单…</source>
        <translation>Print statement…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 至 %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>没有已审核的账期</source>
        <translation>No audited periods</translation>
    </message>
    <message>
        <source>确定要撤销账期“%1”的审核吗？该账期的 %2 条记录将移回账本。</source>
        <translation>Are you sure you want to undo the audit of period &quot;%1&quot;? Its %2 records will move back into the ledger.</translation>
    </message>
    <message>
        <source>撤销审核成功！</source>
        <translation>Audit undone!</translation>
    </message>
</context>
<context>
    <name>PlanText</name>
    <message>
        <source>（未填姓名）</source>
        <translation>(no name)</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>已付</source>
        <translation>Paid</translation>
    </message>
    <message>
        <source>应摊</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>还出</source>
        <translation>Repaid</translation>
    </message>
    <message>
        <source>收回</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>差额</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>%1 %2 → %3 %4 元</source>
        <translation>%1 %2 → %3 %4 yuan</translation>
    </message>
    <message>
        <source>%1 → %2 %3 元</source>
        <translation>%1 → %2 %3 yuan</translation>
    </message>
    <message>
        <source>应收 %1</source>
        <translation>gets back %1</translation>
    </message>
    <message>
        <source>应付 %1</source>
        <translation>owes %1</translation>
    </message>
    <message>
        <source>结算方案</source>
        <translation>Settlement plan</translation>
    </message>
    <message>
        <source>日期：%1</source>
        <translation>Dates: %1</translation>
    </message>
    <message>
        <source>总金额：%1 元</source>
        <translation>Total: %1 yuan</translation>
    </message>
    <message>
        <source>参与人数：%1 人</source>
        <translation>Participants: %1</translation>
    </message>
    <message>
        <source>人数设置：%1 人</source>
        <translation>Head count: %1</translation>
    </message>
    <message>
        <source>人数设置：未设置</source>
        <translation>Head count: not set</translation>
    </message>
    <message>
        <source>还款：</source>
        <translation>Repayments:</translation>
    </message>
    <message>
        <source>转账：无</source>
        <translation>Transfers: none</translation>
    </message>
    <message>
        <source>转账：</source>
        <translation>Transfers:</translation>
    </message>
</context>
<context>
    <name>PlanView</name>
    <message>
        <source>还款</source>
        <translation>Repayments</translation>
    </message>
    <message>
        <source>转账</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>已还</source>
        <translation>Repaid</translation>
    </message>
    <message>
        <source>在转账上点右键，可记录为已还款</source>
        <translation>Right-click a transfer to record it as repaid</translation>
    </message>
    <message>
        <source>总金额 %1 元    参与人数 %2 人    人数设置 %3</source>
        <translation>Total %1 yuan    Participants: %2    Head count: %3</translation>
    </message>
    <message>
        <source>%1 人</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>无需转账</source>
        <translation>No transfers needed</translation>
    </message>
    <message>
        <source>无法计算结算方案：%1</source>
        <translation>Cannot work out the settlement plan: %1</translation>
    </message>
</context>
<context>
    <name>PlanWindow</name>
    <message>
        <source>结算方案</source>
        <translation>Settlement plan</translation>
    </message>
    <message>
        <source>整个账本</source>
        <translation>Whole ledger</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
    <message>
        <source>复制方案</source>
        <translation>Copy plan</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>开始日期晚于结束日期</source>
        <translation>The start date is after the end date</translation>
    </message>
    <message>
        <source>还款记在今天（%1），不在所选的日期范围内；请选择包含今天的范围或整个账本</source>
        <translation>A repayment is recorded today (%1), which is outside the chosen dates; choose dates that include today, or the whole ledger</translation>
    </message>
    <message>
        <source>记录 %1 为已还款？</source>
        <translation>Record %1 as repaid?</translation>
    </message>
</context>
<context>
    <name>PresentationExtras</name>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
</context>
<context>
    <name>ProgressBar</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QuillError</name>
    <message>
        <source>内存不足，操作没有完成</source>
        <translation>Out of memory; the action was not completed</translation>
    </message>
</context>
<context>
    <name>RecordEditor</name>
    <message>
        <source>请先在列表中选择一条记录！</source>
        <translation>Select a record in the list first!</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amt.</translation>
    </message>
    <message>
        <source>物品</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>备注信息</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>分摊…</source>
        <translation>Split…</translation>
    </message>
    <message>
        <source>修改成功！</source>
        <translation>Changed!</translation>
    </message>
    <message>
        <source>这条记录已被其他人修改，请刷新后再试！</source>
        <translation>Someone else has changed this record; refresh and try again!</translation>
    </message>
    <message>
        <source>修改失败！这条记录已被删除或已审核。</source>
        <translation>Change failed! This record has been deleted or audited.</translation>
    </message>
    <message>
        <source>新增成功！</source>
        <translation>Added!</translation>
    </message>
    <message>
        <source>你确定要删除%1的记录吗？</source>
        <translation>Are you sure you want to delete the record of %1?</translation>
    </message>
    <message>
        <source>删除失败！</source>
        <translation>Delete failed!</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除记录成功!</source>
        <translation>Record deleted!</translation>
    </message>
</context>
<context>
    <name>RecurringEditor</name>
    <message>
        <source>修改固定支出 #%1</source>
        <translation>Change recurring expense #%1</translation>
    </message>
    <message>
        <source>新增固定支出</source>
        <translation>New recurring expense</translation>
    </message>
    <message>
        <source>分摊…</source>
        <translation>Split…</translation>
    </message>
    <message>
        <source>每月</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>每周</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source> 日</source>
        <translation> (day)</translation>
    </message>
    <message>
        <source>比这个日期短的月份记在当月最后一天</source>
        <translation>Months shorter than this day are recorded on their last day</translation>
    </message>
    <message>
        <source>周一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>周二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>周三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>周四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>周五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>周六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>周日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>付款人</source>
        <translation>Paid by</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>分摊</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Repeats</translation>
    </message>
    <message>
        <source>开始日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>全体</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>不能保存</source>
        <translation>Cannot save</translation>
    </message>
</context>
<context>
    <name>RecurringRules</name>
    <message>
        <source>付款人必须是成员表中的成员</source>
        <translation>The payer must be a member</translation>
    </message>
    <message>
        <source>每月的日期须在 1 到 31 之间</source>
        <translation>The day of the month must be between 1 and 31</translation>
    </message>
    <message>
        <source>星期须在 1（周一）到 7（周日）之间</source>
        <translation>The weekday must be between 1 (Monday) and 7 (Sunday)</translation>
    </message>
    <message>
        <source>请选择开始日期</source>
        <translation>Please choose a start date</translation>
    </message>
    <message>
        <source>结束日期无效</source>
        <translation>The end date is invalid</translation>
    </message>
    <message>
        <source>每月 %1 日</source>
        <translation>Monthly on day %1</translation>
    </message>
    <message>
        <source>每周一</source>
        <translation>Every Monday</translation>
    </message>
    <message>
        <source>每周二</source>
        <translation>Every Tuesday</translation>
    </message>
    <message>
        <source>每周三</source>
        <translation>Every Wednesday</translation>
    </message>
    <message>
        <source>每周四</source>
        <translation>Every Thursday</translation>
    </message>
    <message>
        <source>每周五</source>
        <translation>Every Friday</translation>
    </message>
    <message>
        <source>每周六</source>
        <translation>Every Saturday</translation>
    </message>
    <message>
        <source>每周日</source>
        <translation>Every Sunday</translation>
    </message>
    <message>
        <source>已自动记入 %1 笔固定支出：</source>
        <translation>Recurring expenses added automatically: %1</translation>
    </message>
</context>
<context>
    <name>RecurringWindow</name>
    <message>
        <source>固定支出</source>
        <translation>Recurring expenses</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>付款人</source>
        <translation>Paid by</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>分摊</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>规则</source>
        <translation>Repeats</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>下次</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>新增…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>修改…</source>
        <translation>Change…</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>暂停期间到期的支出不记入账本</source>
        <translation>Expenses falling due while paused are not entered in the ledger</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>已记入账本的支出不受影响</source>
        <translation>Expenses already entered in the ledger are not affected</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>这个账本还没有固定支出的表：运行 quillmere-setup 即可添加，它只添加缺少的表，不改动已有的记录。</source>
        <translation>This ledger has no table for recurring expenses yet: run quillmere-setup to add it. It only adds the missing tables and leaves the existing records unchanged.</translation>
    </message>
    <message>
        <source>全体</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>还没有固定支出。房租、网费这类按月或按周的支出，新增后到期时自动记入账本。</source>
        <translation>No recurring expenses yet. Add monthly or weekly expenses such as rent or internet, and they are entered in the ledger automatically when due.</translation>
    </message>
    <message>
        <source>共 %1 项。到期的支出在程序打开时自动记入账本。</source>
        <translation>%1 in all. Expenses that fall due are entered in the ledger automatically when the program opens.</translation>
    </message>
    <message>
        <source>……</source>
        <translation>…</translation>
    </message>
    <message>
        <source>固定支出 #%1 暂停期间有 %2 笔到期：%3。要补记这些支出吗？</source>
        <translation>Recurring expense #%1 fell due %2 times while paused: %3. Enter these expenses now?</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>删除固定支出 #%1 %2 %3 %4？已记入账本的支出不受影响。</source>
        <translation>Delete recurring expense #%1 %2 %3 %4? Expenses already entered in the ledger are not affected.</translation>
    </message>
    <message>
        <source>暂停</source>
        <comment>status</comment>
        <translation>Paused</translation>
    </message>
    <message>
        <source>启用</source>
        <comment>status</comment>
        <translation>Active</translation>
    </message>
</context>
<context>
    <name>ReimbursementDialog</name>
    <message>
        <source>记录还款</source>
        <translation>Record repayment</translation>
    </message>
    <message>
        <source>付款人</source>
        <translation>Paid by</translation>
    </message>
    <message>
        <source>收款人</source>
        <translation>Paid to</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>还款已记录！</source>
        <translation>Repayment recorded!</translation>
    </message>
</context>
<context>
    <name>ReimbursementRules</name>
    <message>
        <source>%1 不是成员</source>
        <translation>%1 is not a member</translation>
    </message>
    <message>
        <source>付款人和收款人不能是同一人</source>
        <translation>The payer and the payee cannot be the same person</translation>
    </message>
    <message>
        <source>还款金额“%1”不是大于 0、最多两位小数的金额</source>
        <translation>Repayment amount &quot;%1&quot; is not an amount above 0 with at most two decimal places</translation>
    </message>
    <message>
        <source>日期“%1”不是 YYYY-MM-DD 形式的日期</source>
        <translation>Date &quot;%1&quot; is not a date in the form YYYY-MM-DD</translation>
    </message>
    <message>
        <source>备注超过 %1 个字符</source>
        <translation>Remarks are longer than %1 characters</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>password column mima.mima widened from %1 to %2 to hold a password hash; no row changed</source>
        <translation>password column mima.mima widened from %1 to %2 to hold a password hash; no row changed</translation>
    </message>
</context>
<context>
    <name>SettlementCentre</name>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>设置人数</source>
        <translation>Set count</translation>
    </message>
    <message>
        <source>开始查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>A A</source>
        <translation>A A</translation>
    </message>
    <message>
        <source>结算</source>
        <translation>Settle</translation>
    </message>
    <message>
        <source>审核</source>
        <translation>Audit</translation>
    </message>
    <message>
        <source>计算器</source>
        <translation>Calc</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入参与记账的人数：1到99之间的整数！</source>
        <translation>Enter the head count: a whole number from 1 to 99!</translation>
    </message>
    <message>
        <source>没有找到计算器程序。请安装 gnome-calculator、kcalc、galculator、mate-calc 或 xcalc 中的一个。</source>
        <translation>No calculator program found. Please install one of gnome-calculator, kcalc, galculator, mate-calc or xcalc.</translation>
    </message>
    <message>
        <source>无法启动计算器：%1</source>
        <translation>Cannot start the calculator: %1</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>开始日期</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>End date</translation>
    </message>
    <message>
        <source>人数</source>
        <translation>Head count</translation>
    </message>
</context>
<context>
    <name>SettlementPlan</name>
    <message>
        <source>人数设置为 %1 人，本期没有参与者。</source>
        <translation>The head count is set to %1, but this period has no participants.</translation>
    </message>
    <message>
        <source>人数设置为 %1 人，与参与者人数 %2 人不同，仍按 %2 人平摊。</source>
        <translation>The head count is set to %1, which differs from the %2 participants; the split is still among %2.</translation>
    </message>
</context>
<context>
    <name>SettlementRules</name>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Floating point division by zero</translation>
    </message>
    <message>
        <source>您当前已经设置成%1个人参与记账！</source>
        <translation>The head count is now set to %1!</translation>
    </message>
    <message>
        <source>人数没有保存：%1，无法写入 %2。原来的人数文件没有改变。</source>
        <translation>The head count was not saved: %1; cannot write %2. The old head-count file is unchanged.</translation>
    </message>
    <message>
        <source>%1  在  %2  至   %3  的总金额为: %4 元 </source>
        <translation>%1 from %2 to %3: total %4 yuan </translation>
    </message>
    <message>
        <source> 在  %1  至   %2  的总金额为: %3 元 ，平均每人付%4元</source>
        <translation> Total from %1 to %2: %3 yuan, %4 yuan each</translation>
    </message>
    <message>
        <source>%1 在 %2  至   %3 的总金额为: %4 元 ，%1 应得到  %5元</source>
        <translation>%1 from %2 to %3: total %4 yuan, %1 gets back %5 yuan</translation>
    </message>
</context>
<context>
    <name>Setup</name>
    <message>
        <source>Creates the Quillmere install folder ($FERNCASK_HOME, else ~/.local/share/ferncask) and its ledger. Run it again at any time: it only adds what is missing.</source>
        <translation>Creates the Quillmere install folder ($FERNCASK_HOME, else ~/.local/share/ferncask) and its ledger. Run it again at any time: it only adds what is missing.</translation>
    </message>
    <message>
        <source>Starting authorisation code (digits) for a new ledger; an existing ledger keeps its own. Default: 1234.</source>
        <translation>Starting authorisation code (digits) for a new ledger; an existing ledger keeps its own. Default: 1234.</translation>
    </message>
    <message>
        <source>digits</source>
        <translation>digits</translation>
    </message>
    <message>
        <source>Replace the ledger&apos;s authorisation code with these digits, for a forgotten code.</source>
        <translation>Replace the ledger&apos;s authorisation code with these digits, for a forgotten code.</translation>
    </message>
    <message>
        <source>Head count for a new number.ini (1 to 99); an existing one keeps its own. Default: 3.</source>
        <translation>Head count for a new number.ini (1 to 99); an existing one keeps its own. Default: 3.</translation>
    </message>
    <message>
        <source>count</source>
        <translation>count</translation>
    </message>
    <message>
        <source>A member to add unless the member table has the name; repeat for several.</source>
        <translation>A member to add unless the member table has the name; repeat for several.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>name</translation>
    </message>
    <message>
        <source>Set up the shared ledger on the registered ODBC data source &quot;dateinfo&quot;, and stop with an error when it is not registered, instead of making the embedded ledger file. Without it the data source is still used when it is registered.</source>
        <translation>Set up the shared ledger on the registered ODBC data source &quot;dateinfo&quot;, and stop with an error when it is not registered, instead of making the embedded ledger file. Without it the data source is still used when it is registered.</translation>
    </message>
    <message>
        <source>Repair an embedded ledger file that SQLite&apos;s check finds damaged, when its tables still read whole: keep a copy of the file as it is (dateinfo.db.before-repair-&lt;date&gt;-&lt;time&gt;), then rebuild the file from its tables&apos; rows with its indexes made anew, and check it again. Without it setup reports a damaged ledger and leaves it as it is.</source>
        <translation>Repair an embedded ledger file that SQLite&apos;s check finds damaged, when its tables still read whole: keep a copy of the file as it is (dateinfo.db.before-repair-&lt;date&gt;-&lt;time&gt;), then rebuild the file from its tables&apos; rows with its indexes made anew, and check it again. Without it setup reports a damaged ledger and leaves it as it is.</translation>
    </message>
    <message>
        <source>give --code or --reset-code, not both</source>
        <translation>give --code or --reset-code, not both</translation>
    </message>
    <message>
        <source>another program holds the ledger locked; waiting up to %1 s for it to release it...</source>
        <translation>another program holds the ledger locked; waiting up to %1 s for it to release it...</translation>
    </message>
    <message>
        <source>the code must be a non-empty string of digits</source>
        <translation>the code must be a non-empty string of digits</translation>
    </message>
    <message>
        <source>the head count must be a whole number from 1 to 99</source>
        <translation>the head count must be a whole number from 1 to 99</translation>
    </message>
    <message>
        <source>a member name takes 1 to 50 characters</source>
        <translation>a member name takes 1 to 50 characters</translation>
    </message>
    <message>
        <source>no ODBC data source &quot;dateinfo&quot; is registered; add it to odbc.ini (odbcinst -q -s lists the registered ones) and run again</source>
        <translation>no ODBC data source &quot;dateinfo&quot; is registered; add it to odbc.ini (odbcinst -q -s lists the registered ones) and run again</translation>
    </message>
</context>
<context>
    <name>SharesDialog</name>
    <message>
        <source>分摊</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Evenly</translation>
    </message>
    <message>
        <source>按份数</source>
        <translation>By shares</translation>
    </message>
    <message>
        <source>按金额</source>
        <translation>By amount</translation>
    </message>
    <message>
        <source>分摊方式</source>
        <translation>How to split</translation>
    </message>
    <message>
        <source>已不在成员表中</source>
        <translation>No longer a member</translation>
    </message>
    <message>
        <source>金额</source>
        <translation>Amount</translation>
    </message>
    <message>
        <source>份数</source>
        <translation>Shares</translation>
    </message>
</context>
<context>
    <name>StandardMidiFile</name>
    <message>
        <source>a delta time is cut off</source>
        <translation>a delta time is cut off</translation>
    </message>
    <message>
        <source>an event is cut off</source>
        <translation>an event is cut off</translation>
    </message>
    <message>
        <source>a data byte stands where an event should start</source>
        <translation>a data byte stands where an event should start</translation>
    </message>
    <message>
        <source>a meta event is cut off</source>
        <translation>a meta event is cut off</translation>
    </message>
    <message>
        <source>events follow the end of a track</source>
        <translation>events follow the end of a track</translation>
    </message>
    <message>
        <source>a system exclusive event is cut off</source>
        <translation>a system exclusive event is cut off</translation>
    </message>
    <message>
        <source>the file holds an event a file may not carry</source>
        <translation>the file holds an event a file may not carry</translation>
    </message>
    <message>
        <source>an event holds a value above 127</source>
        <translation>an event holds a value above 127</translation>
    </message>
    <message>
        <source>a track has no end-of-track event</source>
        <translation>a track has no end-of-track event</translation>
    </message>
    <message>
        <source>it does not start with a MIDI header</source>
        <translation>it does not start with a MIDI header</translation>
    </message>
    <message>
        <source>its MIDI header is damaged</source>
        <translation>its MIDI header is damaged</translation>
    </message>
    <message>
        <source>it is timed in SMPTE frames, which the player cannot follow</source>
        <translation>it is timed in SMPTE frames, which the player cannot follow</translation>
    </message>
    <message>
        <source>it holds %1 of its %2 tracks</source>
        <translation>it holds %1 of its %2 tracks</translation>
    </message>
    <message>
        <source>a track is cut off</source>
        <translation>a track is cut off</translation>
    </message>
    <message>
        <source>a chunk&apos;s name holds zero bytes</source>
        <translation>a chunk&apos;s name holds zero bytes</translation>
    </message>
    <message>
        <source>a chunk other than a track comes before a track</source>
        <translation>a chunk other than a track comes before a track</translation>
    </message>
    <message>
        <source>the tune lasts no time at all</source>
        <translation>the tune lasts no time at all</translation>
    </message>
    <message>
        <source>Cannot open the tune %1: %2</source>
        <translation>Cannot open the tune %1: %2</translation>
    </message>
    <message>
        <source>Cannot read the tune %1: %2</source>
        <translation>Cannot read the tune %1: %2</translation>
    </message>
    <message>
        <source>The tune %1 is not a playable MIDI file: %2</source>
        <translation>The tune %1 is not a playable MIDI file: %2</translation>
    </message>
</context>
<context>
    <name>StatementDocument</name>
    <message>
        <source>没有参与者</source>
        <translation>No participants</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>无法输出结算单：打印设备没有准备好</source>
        <translation>Cannot output the statement: the printer is not ready</translation>
    </message>
    <message>
        <source>无法输出结算单：打印设备不能开始新的一页</source>
        <translation>Cannot output the statement: the printer cannot start a new page</translation>
    </message>
    <message>
        <source>无法输出结算单：打印设备没有完成输出</source>
        <translation>Cannot output the statement: the printer did not finish the output</translation>
    </message>
    <message>
        <source>结算单</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>人数设置 %1 人</source>
        <translation>Head count: %1</translation>
    </message>
    <message>
        <source>人数设置 未设置</source>
        <translation>Head count: not set</translation>
    </message>
    <message>
        <source>总金额 %1 元</source>
        <translation>Total: %1 yuan</translation>
    </message>
    <message>
        <source>分摊</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>还款</source>
        <translation>Repayments</translation>
    </message>
    <message>
        <source>转账</source>
        <translation>Transfers</translation>
    </message>
    <message>
        <source>无需转账</source>
        <translation>No transfers needed</translation>
    </message>
    <message>
        <source>记录（%1 笔）</source>
        <translation>Records (%1)</translation>
    </message>
    <message>
        <source>没有记录</source>
        <translation>No records</translation>
    </message>
    <message>
        <source>结算单 %1</source>
        <translation>Statement %1</translation>
    </message>
    <message>
        <source>无法保存结算单：没有给出文件名</source>
        <translation>Cannot save the statement: no file name given</translation>
    </message>
</context>
<context>
    <name>StatementPrinter</name>
    <message>
        <source>打印结算单</source>
        <translation>Print statement</translation>
    </message>
    <message>
        <source>结算单：%1
%2 笔记录，总金额 %3 元</source>
        <translation>Statement: %1
%2 records, total %3 yuan</translation>
    </message>
    <message>
        <source>打印…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>保存为PDF…</source>
        <translation>Save as PDF…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>结算单</source>
        <translation>Statement</translation>
    </message>
    <message>
        <source>正在打印结算单……</source>
        <translation>Printing the statement…</translation>
    </message>
    <message>
        <source>保存结算单</source>
        <translation>Save statement</translation>
    </message>
    <message>
        <source>PDF 文件 (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>正在保存结算单……</source>
        <translation>Saving the statement…</translation>
    </message>
    <message>
        <source>无法保存结算单 %1：%2</source>
        <translation>Cannot save the statement %1: %2</translation>
    </message>
    <message>
        <source>已保存结算单到 %1</source>
        <translation>Statement saved to %1</translation>
    </message>
    <message>
        <source>结算单.pdf</source>
        <translation>statement.pdf</translation>
    </message>
</context>
<context>
    <name>TextRules</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
</context>
<context>
    <name>TunePlayer</name>
    <message>
        <source> (run quillmere-setup to write it)</source>
        <translation> (run quillmere-setup to write it)</translation>
    </message>
</context>
</TS>
