/*
 * Keeps the game's own short texts in a table with a row for each text and a column for each
 * language, and finds one by two indexes. The overload taking a store only decides which language
 * applies, then hands over to the overload taking a number, which does the range checks and the
 * lookup. The table is constant and nothing here writes to the store, so calls can come in any
 * order, and a changed language takes effect at the next call.
 */
#include "panels/own_texts.h"

#include <array>

#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart::own_texts {

namespace {

// English, Russian, Chinese, Japanese, French, German, Italian, Spanish. The Chinese follows the
// traditional characters of the game's language table.
using Row = std::array<const char*, kLanguages>;
// A row's position is its Id and a string's position in the row is the language index, so new rows
// must go in where their Id stands. English has column 0 here, so the stored language index is
// used as it is: German is 5, and row 0 gives "Weiter". Each row needs all its strings, because a
// missing one leaves a null pointer at the end of the row, which must not be turned into a
// std::string. Amounts such as those in "+100 coins" or "Refill to 5" are part of the wording and
// have to be changed in every column.
const std::array<Row, kCount> kTexts = {{
    {"Resume", "Продолжить", "繼續", "再開", "Reprendre", "Weiter", "Riprendi", "Continuar"},
    {"FINISHED!", "ФИНИШ!", "完成比賽！", "ゴール！", "ARRIVÉE !", "IM ZIEL!", "TRAGUARDO!", "¡META!"},
    {"Out of fuel", "Закончился бензин", "汽油耗盡", "ガソリン切れ", "Panne d'essence", "Kein Benzin mehr", "Benzina finita",
     "Sin gasolina"},
    {"Destroyed", "Машина разбита", "賽車被摧毀", "大破", "Détruit", "Zerstört", "Distrutto", "Destruido"},
    {"Time is up", "Время вышло", "時間到", "時間切れ", "Temps écoulé", "Die Zeit ist um", "Tempo scaduto",
     "Se acabó el tiempo"},
    {"Best time", "Лучшее время", "最佳時間", "ベストタイム", "Meilleur temps", "Bestzeit", "Miglior tempo", "Mejor tiempo"},
    {"Your first race", "Твоя первая гонка", "你的第一場比賽", "はじめてのレース", "Ta première course", "Dein erstes Rennen",
     "La tua prima gara", "Tu primera carrera"},
    {"Right: the accelerator and the brake. Left: the steering arrows (or the keys W A S D).",
     "Справа педали газа и тормоза, слева стрелки руля (или клавиши W A S D).",
     "右邊是油門和剎車，左邊是方向箭頭（或W A S D鍵）。",
     "右はアクセルとブレーキ、左はハンドルの矢印（またはW A S Dキー）。",
     "À droite, l'accélérateur et le frein ; à gauche, les flèches de direction (ou les touches W A S D).",
     "Rechts Gas und Bremse, links die Lenkpfeile (oder die Tasten W A S D).",
     "A destra acceleratore e freno, a sinistra le frecce di sterzo (o i tasti W A S D).",
     "A la derecha, acelerador y freno; a la izquierda, las flechas de dirección (o las teclas W A S D)."},
    {"Stuck? The flag button puts you back on the last checkpoint.",
     "Застрял? Кнопка с флажком вернёт тебя на последнюю контрольную точку.",
     "卡住了？旗子按鈕會把你送回上一個檢查點。",
     "動けない？旗のボタンで最後のチェックポイントに戻れます。",
     "Coincé ? Le bouton drapeau te ramène au dernier point de contrôle.",
     "Festgefahren? Die Flaggen-Taste bringt dich zum letzten Kontrollpunkt zurück.",
     "Bloccato? Il pulsante con la bandiera ti riporta all'ultimo checkpoint.",
     "¿Atascado? El botón de la bandera te devuelve al último punto de control."},
    {"The tank lasts about a lap: drive through the red canisters under the orange beacons.",
     "Бензина хватает примерно на круг: проезжай через красные канистры под оранжевыми маяками.",
     "汽油大約只夠跑一圈：駛過橙色光柱下的紅色油桶。",
     "ガソリンは約1周分です。オレンジの光の柱の下の赤い缶を通り抜けてください。",
     "L'essence dure environ un tour : passe sur les bidons rouges sous les balises orange.",
     "Das Benzin reicht etwa eine Runde: Fahr durch die roten Kanister unter den orangen Lichtsäulen.",
     "La benzina dura circa un giro: passa sulle taniche rosse sotto i fari arancioni.",
     "La gasolina dura una vuelta: pasa por los bidones rojos bajo las balizas naranjas."},
    {"The heart button uses a first-aid kit; the green rings on the road heal too.",
     "Кнопка с сердцем тратит аптечку; зелёные кольца на дороге тоже лечат.",
     "愛心按鈕使用急救包；路上的綠色圓環也能治療。",
     "ハートのボタンで救急キットを使います。道の緑の輪でも回復します。",
     "Le bouton cœur utilise une trousse de soins ; les anneaux verts sur la route soignent aussi.",
     "Die Herz-Taste nutzt einen Verbandskasten; die grünen Ringe auf der Straße heilen auch.",
     "Il pulsante cuore usa un kit di pronto soccorso; anche gli anelli verdi sulla strada curano.",
     "El botón del corazón usa un botiquín; los anillos verdes de la carretera también curan."},
    {"Got it", "Понятно", "知道了", "わかった", "Compris", "Verstanden", "Capito", "Entendido"},
    {"Home", "Меню", "主選單", "ホーム", "Accueil", "Menü", "Menu", "Inicio"},
    {"Replay", "Заново", "重玩", "もう一度", "Rejouer", "Nochmal", "Rigioca", "Repetir"},
    {"CONTINUE?", "ПРОДОЛЖИТЬ?", "繼續？", "続けますか？", "CONTINUER ?", "WEITERFAHREN?", "CONTINUARE?", "¿CONTINUAR?"},
    {"Watch a video to drive on", "Посмотри видео, чтобы ехать дальше", "觀看影片即可繼續比賽", "動画を見てレースを続けよう",
     "Regarde une vidéo pour continuer", "Sieh ein Video und fahr weiter", "Guarda un video per continuare",
     "Mira un vídeo para seguir"},
    {"More games", "Другие игры", "更多遊戲", "他のゲーム", "Autres jeux", "Weitere Spiele", "Altri giochi", "Más juegos"},
    {"Colour", "Цвет", "顏色", "色", "Couleur", "Farbe", "Colore", "Color"},
    {"+100 coins", "+100 монет", "+100 硬幣", "+100 コイン", "+100 pièces", "+100 Münzen", "+100 monete", "+100 monedas"},
    {"20 coins", "20 монет", "20 硬幣", "20 コイン", "20 pièces", "20 Münzen", "20 monete", "20 monedas"},
    {"Karts, wheels and the sunset sky cost diamonds; kits, force fields and the plate cost coins.",
     "Карты, колёса и закатное небо стоят алмазы; аптечки, силовые поля и номер стоят монеты.",
     "賽車、車輪和夕陽天空需要鑽石；急救包、力場和車牌需要硬幣。",
     "カート、ホイール、夕焼けの空はダイヤで、救急キット、フォースフィールド、ナンバープレートはコインで買えます。",
     "Karts, roues et ciel couchant coûtent des diamants ; trousses, champs de force et plaque coûtent des pièces.",
     "Karts, Räder und der Abendhimmel kosten Diamanten; Verbandskästen, Kraftfelder und das Schild kosten Münzen.",
     "Kart, ruote e cielo al tramonto costano diamanti; kit, campi di forza e targa costano monete.",
     "Karts, ruedas y el cielo del atardecer cuestan diamantes; botiquines, campos de fuerza y la placa cuestan monedas."},
    {"Refill to 5", "Пополнить до 5", "補充到5", "5まで回復", "Recharger à 5", "Auf 5 auffüllen", "Ricarica a 5",
     "Recargar a 5"},
    {"Watch video", "Смотреть видео", "觀看影片", "動画を見る", "Voir la vidéo", "Video ansehen", "Guarda il video", "Ver vídeo"},
    {"Progress is not being saved", "Прогресс не сохраняется", "進度未被保存", "進行状況が保存されていません",
     "La progression n'est pas enregistrée", "Der Fortschritt wird nicht gespeichert", "I progressi non vengono salvati",
     "El progreso no se está guardando"},
    {"The page could not be opened", "Не удалось открыть страницу", "無法打開頁面", "ページを開けませんでした",
     "Impossible d'ouvrir la page", "Die Seite konnte nicht geöffnet werden", "Impossibile aprire la pagina",
     "No se pudo abrir la página"},
    {"No rewards to collect yet", "Пока нечего забирать", "目前沒有可領取的獎勵", "受け取れる報酬はまだありません",
     "Aucune récompense à récupérer", "Noch keine Belohnungen zum Abholen", "Nessun premio da raccogliere",
     "Aún no hay premios que recoger"},
    {"Health is already full", "Здоровье уже полное", "生命值已滿", "体力は満タンです", "La santé est déjà pleine",
     "Die Gesundheit ist schon voll", "La salute è già piena", "La salud ya está llena"},
    {"Ghost", "Призрак", "幽靈賽車", "ゴースト", "Fantôme", "Geist", "Fantasma", "Fantasma"},
    {"Music", "Музыка", "音樂", "音楽", "Musique", "Musik", "Musica", "Música"},
    {"Sound", "Звук", "音效", "効果音", "Son", "Ton", "Suono", "Sonido"},
}};

}  // namespace

// Returns a pointer to a string literal, which stays valid for the whole run and must not be
// freed. The result is a usable string for bad arguments too, so callers can build a std::string
// from it without a null check.
const char* text(Id id, int language) {
  // An Id can be cast from any integer, so both ends are checked; kCount itself is the first value
  // past the table.
  if (id < 0 || id >= kCount) return "";
  // An unknown language falls back to English instead of an empty text: with language 12, row 3
  // gives "Destroyed", while language 7 gives "Destruido".
  if (language < 0 || language >= kLanguages) language = 0;
  // Both indexes are known to be non-negative here, so the casts to an unsigned type cannot wrap
  // round to a huge index.
  return kTexts[static_cast<std::size_t>(id)][static_cast<std::size_t>(language)];
}

// Returns a copy that the caller owns, unlike the overload above. The store is only read.
std::string text(Id id, const Store& store) {
  // The language number counts only once the store holds a first interface text. Other components
  // show the texts from the store, so this keeps ours from appearing in a language whose texts
  // have not been stored. With Language at 3 and no such text the result is English; with the text
  // present it is column 3, Japanese.
  const bool localized = !store.getString(saved::textKey(0)).empty();
  // The stored number is passed on unchecked because the other overload replaces one outside the
  // table with 0.
  return text(id, localized ? store.getInt(saved::Language) : 0);
}

}  // namespace kart::own_texts
