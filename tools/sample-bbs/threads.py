"""Hand-written threads of the sample service.

Each thread is a dict: board, key, title, messages, and optionally listed (False: fallen off the
board's thread list) and served (False: its thread file is gone too). A message is a dict with
"lines" (body lines, plain text) and optional name, mail, id (None: no ID), host, deleted.
In a body ">>N" becomes a reply link, and "@HOST@" the host:port the request came to.
"""

from texts import SENTENCES


def _long_line():
    # One line of about 1,600 characters without a line break.
    parts = []
    pool = SENTENCES["cook"] + SENTENCES["generic"] + SENTENCES["garden"] + SENTENCES["books"]
    i = 0
    while sum(len(p) for p in parts) < 1600:
        parts.append(pool[(i * 7) % len(pool)])
        i += 1
    return "".join(parts)


CAT_AA = [
    "　　 ∧＿∧",
    "　　（　・ω・）　＜　いただきます！",
    "　　（　つ旦O",
    "　　と＿）＿）",
]

SIGN_AA = [
    "┏━━━━━━━━━━━┓",
    "┃　本日のおすすめ　　　┃",
    "┃　・肉じゃが　　　　　┃",
    "┃　・さばのみそ煮　　　┃",
    "┗━━━━━━━━━━━┛",
]

COOK_MAIN = {
    "board": "cook",
    "key": "1103000001",
    "title": "【総合】料理の質問と雑談スレ",
    "messages": [
        {"lines": ["料理の質問、雑談なんでもどうぞ。",
                   "レシピのまとめは http://www.example.jp/recipe/ にあります。",
                   "質問するときは、材料と手順を書いてくれると答えやすいです。"]},
        {"mail": "sage", "lines": [">>1", "立て乙です。",
                                   "さっそく質問です。肉じゃがのじゃがいもが煮崩れしてしまいます。"]},
        {"lines": [">>2", "面取りをして、弱火でゆっくり煮ると崩れにくいですよ。",
                   "ttp://cooking.example.com/nikujaga.html",
                   "このページの写真がわかりやすいです。"]},
        {"name": "たろう", "mail": "taro@example.com",
         "lines": ["献立表を作ったので、ほしい人はメールください。", "連絡先は taro@example.com です。"]},
        {"lines": ["> 面取りをして、弱火でゆっくり煮ると崩れにくいですよ。",
                   "これ、本当に効果ありました。",
                   "> > さっそく質問です。",
                   "二つ前の話にもつながりますね。"]},
        {"lines": CAT_AA},
        {"mail": "sage", "lines": ["ｳﾏｿｳ! ｵﾚﾓﾂｸｯﾃﾐﾙ", "半角で書くと早口っぽくなりますね。"]},
        {"lines": [_long_line()]},
        {"deleted": True},
        {"name": "料理番</b>◆Ck3Rt9Qp2<b>",
         "lines": ["しょうゆ大さじ1 & みりん大さじ1 の割合で <たれ> を作ります。",
                   "ホームページに書くときは &lt; と書くそうです。",
                   "\"基本のたれ\" と呼んでいます。"]},
        {"lines": [">>3 >>5", "お二人ともありがとう。週末に作ってみます。"]},
        {"id": None, "lines": ["ID の出ない書き込みもたまにあります。"]},
        {"lines": SIGN_AA},
        {"mail": "age", "lines": ["みなさんの得意料理は何ですか？", "自分はさばのみそ煮です。"]},
        {"lines": [">>14", "卵焼きです。甘い派です。", "だしを入れるとふわっとします。"]},
        {"mail": "sage", "lines": ["次のスレの相談はここで。", "",
                                   "空行のあとに一言。"]},
    ],
}

# Fallen off the thread list; its thread file is still answered.
COOK_DROPPED = {
    "board": "cook",
    "key": "1103000090",
    "title": "昔よく通った洋食屋の思い出",
    "listed": False,
    "messages": [
        {"lines": ["駅の裏にあった洋食屋さん、閉店してしまいました。"]},
        {"lines": [">>1", "ハンバーグがおいしいお店でしたね。"]},
        {"mail": "sage", "lines": ["オムライスの卵がとろとろでした。", "また食べたいです。"]},
    ],
}

# Fallen off the thread list, and its thread file is gone (404).
COOK_GONE = {
    "board": "cook",
    "key": "1103000091",
    "title": "古いレシピ帳スレ",
    "listed": False,
    "served": False,
    "messages": [
        {"lines": ["祖母のレシピ帳を見つけました。"]},
        {"lines": ["手書きのレシピっていいですね。"]},
    ],
}

# Thread addresses the headline threads link to.
WEATHER_FIRST = "http://@HOST@/test/read.cgi/weather/1105000600/"
COOK_MAIN_URL = "http://@HOST@/test/read.cgi/cook/1103000001/"
GARDEN_FIRST = "http://@HOST@/test/read.cgi/garden/1107000600/"
TRAIN_LOCAL = "http://@HOST@/test/read.cgi/train/1106001800"
FLASH_TRAIN = "http://@HOST@/test/read.cgi/flash/1112000001/"
LOOP_A = "http://@HOST@/test/read.cgi/flash/1112000002/"
LOOP_B = "http://@HOST@/test/read.cgi/flash/1112000003/"


def _headline(board, key, title, summary, link_lines, more=None):
    messages = [{"name": "速報記者", "lines": summary},
                {"name": "速報記者", "mail": "sage", "lines": link_lines}]
    for lines in more or []:
        messages.append({"lines": lines})
    return {"board": board, "key": key, "title": title, "messages": messages}


HEADLINE = [
    _headline("headline", "1111000001", "【天気】週末は各地で晴れ、行楽日和に",
              ["週末は高気圧に覆われ、各地で晴れる見込みです。", "お出かけには日焼け対策を。"],
              ["関連スレッド", WEATHER_FIRST],
              [["洗濯日和ですね。"], ["山に行く予定なのでうれしいです。"]]),
    _headline("headline", "1111000002", "【料理】家庭の味、肉じゃがの人気が再燃",
              ["手軽に作れる家庭料理として、肉じゃがが改めて注目されています。"],
              ["話題のスレッド " + COOK_MAIN_URL + " で盛り上がっています。"]),
    _headline("headline", "1111000003", "【園芸】ベランダ菜園を始める人が増加",
              ["プランターで野菜を育てる人が増えています。"],
              [GARDEN_FIRST, "↑こちらで情報交換が行われています。"]),
    _headline("headline", "1111000004", "【お知らせ】この板の使い方",
              ["この板では、記事ごとに関連スレッドへのリンクを二番目の書き込みに貼っています。"],
              ["リンクのない記事は、この記事のように本文だけをお読みください。"]),
    _headline("headline", "1111000005", "【鉄道】ローカル線の旅が人気",
              ["のんびりしたローカル線の旅が人気を集めています。"],
              ["詳しくは速報板で", FLASH_TRAIN]),
]

FLASH = [
    # Second hop of a chain: links to a thread of an ordinary board (no final "/").
    _headline("flash", "1112000001", "【速報】ローカル線に新しい観光列車",
              ["ローカル線に、景色を楽しめる観光列車が走り始めました。"],
              ["旅の話はこちら " + TRAIN_LOCAL]),
    # A loop: each links to the other.
    _headline("flash", "1112000002", "【速報】話題のスレッドまとめ その1",
              ["今週話題になったスレッドのまとめです。"],
              ["続きはその2へ", LOOP_B]),
    _headline("flash", "1112000003", "【速報】話題のスレッドまとめ その2",
              ["先週話題になったスレッドのまとめです。"],
              ["前のまとめはその1へ", LOOP_A]),
    {"board": "flash", "key": "1112000004", "title": "【速報】一行だけの記事",
     "messages": [{"name": "速報記者", "lines": ["続報が入りしだいお伝えします。"]}]},
]

KANTO_BREAD = {
    "board": "kanto",
    "key": "1116000001",
    "title": "駅前の新しいパン屋さん",
    "messages": [
        {"lines": ["駅前に新しいパン屋さんができましたね。", "行った人いますか？"]},
        {"mail": "sage", "lines": [">>1", "メロンパンがおいしかったです。"]},
        {"deleted": True},
        {"deleted": True},
        {"name": "管理人 <font color=#FF0000>★</font>",
         "lines": ["お店の情報は http://bakery.example.jp/ に載っています。",
                   "営業時間 & 定休日も書いてあります。"]},
        {"id": None, "lines": ["朝七時から開いているそうです。"]},
        {"lines": [">>5", "ありがとう！", "> 営業時間 & 定休日も書いてあります。", "助かります。"]},
        {"name": "<b>パン好き</b>", "mail": "pan@example.jp",
         "lines": ["食パンの予約もできるみたいですよ。", "ｱﾝﾊﾟﾝ ﾓ ｵｲｼｲ"]},
    ],
}

KANSAI_MARKET = {
    "board": "kansai",
    "key": "1117000001",
    "title": "商店街の食べ歩き情報",
    "messages": [
        {"lines": ["商店街の食べ歩き情報を集めましょう。"]},
        {"lines": [">>1", "コロッケ屋さんの揚げたてが最高やで。"]},
        {"lines": ["> コロッケ屋さんの揚げたてが最高やで。", "わかる、行列できとるもんな。"]},
    ],
}

# The only thread of a new board, written as a real server serves it: the title and the bodies
# HTML-escaped (so what a poster typed as markup arrives as "&lt;br&gt;"), names and mail fields
# as the server stored them (already escaped, with references), and every character outside
# Shift_JIS as a numeric reference (the server's encoding does that, see sample_bbs.py).
NEW_BOARD_ONLY = {
    "board": "newboard",
    "key": "1119000600",
    "title": "記号<テスト> & ©☺の板",
    "messages": [
        {"name": "&lt;匿名&gt;&#x263A;&hearts;", "mail": "&quot;sage&quot;",
         "lines": ["新しい板を作りました。©と☺と😀も書けます。",
                   "&hearts;と打っても、文字のまま届きます。"]},
        {"name": "名無し&amp;さん",
         "lines": ["<br>と打つと改行になりますか？",
                   '<a href="http://example.com/">リンク</a>と打っても、ただの文字です。']},
        {"lines": ["hello hello", "集合は2000/10/02 15:20です。"]},
    ],
}

ALL = [COOK_MAIN, COOK_DROPPED, COOK_GONE] + HEADLINE + FLASH + [KANTO_BREAD, KANSAI_MARKET, NEW_BOARD_ONLY]
