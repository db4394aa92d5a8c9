/*
 * Holds the translated texts as plain data, with no code to look them up or split them. Both
 * arrays list the languages in the same order, so one index picks the same language in either.
 * Inside a string an item has no name or key: its place between the separators is all that
 * identifies it, and the seven strings of a table must therefore keep the same items in the same
 * order. Both arrays consist of pointers to string literals, so they are ready before any dynamic
 * initialisation runs, and readers need neither free the strings nor copy them to keep them alive.
 */
#include "panels/language_tables.h"

// The interface and achievement texts of the seven languages besides English, exactly as the
// translators delivered them (their wording is kept, oddities included). Items are separated by
// ';'; entry r belongs to language index r + 1.

namespace kart::language_tables {

// Counted from 0, item 16 is the pause label in each string: languages[4], the German entry for
// language index 5, starts with "Spiel" as item 0 and reaches "Pause" after sixteen separators. A
// string has 43 separators for its 44 items and none at the end, so a split yields no empty last
// item. A new text belongs at the same place in all seven strings, because adding it to one alone
// shifts every later item of that language. A ';' inside a wording would do the same. The included
// header's extern declaration gives this const array external linkage.
const std::array<const char*, kTranslatedLanguages> languages = {
    // Russian
    "Играть;Опции;Магазин;Достижения;Выход;Вибрация;Настройки;Язык;Ошибка подключения к интернету;НЕТ БЕНЗИНА;Отмена;Сбросить настройки;Да;Нет;Хочешь ли ты сбросить все настройки?;Ты действительно хочешь выйти?;Пауза;Забрать награды;Результаты;Время;Монеты;Скорость;км/ч;Круги;Выбрать;Купить;Ты купил данную покупку;У тебя нет достаточно денег для данной покупки;У тебя недостаточно энергии;Энергия;У тебя достаточно энергии;Текстовое поле не может быть пустым;Сохранить;Введи текст...;Здесь ты можете купить надпись и задать цвет цвет номерному знаку;Отправить;Отчёт;Отчет отправлен. Спасибо за помощь;Опиши проблему...;Оценка;Какую оценку вы бы дали?;Новое название не должно совпадать со старым;Просмотрите рекламу до конца, чтобы получить награду;Хотите посетить Google Play и узнать о других моих играх?",
    // Chinese
    "遊戲;選項;店;成就;出口;振動;設置;語言;錯誤連接到互聯網;不用汽油;消除;重置設置;是的;沒有;無論你是想將所有設置？;你確定要退出嗎？;暫停;拿起獎項;結果;時間;硬幣;速度;公里/小時;界;選擇;購買;你買這個選購;你沒有足夠的錢購買這個;你有足夠的能量;能源;你有足夠的能量;文本字段不能為空;保留;輸入文字...;在這裡，你可以買到一個標籤，並設置車牌的顏色的顏色;提交;報告;報告已發送。 謝謝您的幫助;描述問題...;評分;你會給什麼年級？;新名稱不能與舊名稱匹配;觀看廣告到最後獲得獎勵;是否想访问Google Play并了解我的其他游戏？",
    // Japanese
    "遊び;オプション;ショップ;実績;エグジット;振動;設定;言語;インターネットへの接続エラー;ガソリンなし;取り消し;リセット設定;はい;ノー;あなたはすべての設定をリセットしたいかどうか？;本当に終了してもよろしいですか？;休止;賞を拾います;結果;時間;コイン;スピード;キロ/ hの;円;選択;購入;あなたはこの購入を購入しました;あなたはこの購入のための十分なお金を持っていません;あなたは十分なエネルギーを持っています;エネルギー;あなたは十分なエネルギーを持っていますか;テキストフィールドは空にすることはできません;保ちます;テキストを入力します...;ここでは、ラベルを購入し、ナンバープレートの色の色を設定することができます;参加する;報告する;レポートを送信しました。 助けてくれてありがとう;問題を説明してください...;格付け;何点つけますか？;新しい名前は古い名前と一致してはいけません;報酬を得るために最後まで広告を見てください;Google Playにアクセスして、他のゲームについて知りたいですか？",
    // French
    "Jouer;Options;Boutique;Réalisations;Sortie;Vibration;Paramètres;Langue;Erreur de connexion à Internet;NO GASOLINE;Annulation;Réinitialiser les réglages;Oui;Aucun;Que vous souhaitiez réinitialiser tous les paramètres?;Etes-vous sûr de vouloir quitter?;Pause;Ramasser prix;Résultats;Temps;Pièces;Vitesse;km/h;Cercles;Sélectionner;Acheter;Vous avez acheté cet achat;Vous n'avez pas assez d'argent pour cet achat;Vous avez assez d'énergie;Énergie;Avez-vous assez d'énergie;Un champ de texte ne peut pas être vide;Conserver;Entrez le texte...;Ici, vous pouvez acheter une étiquette et définir la couleur de la couleur de la plaque d'immatriculation;Soumettre;Rapport;Rapport envoyé. Merci pour l'aide;Décris le problème...;Évaluation;Quelle note donneriez-vous?;Le nouveau nom ne doit pas correspondre à l'ancien;Regardez les publicités jusqu'au bout pour être récompensé;Vous souhaitez visiter Google Play et découvrir mes autres jeux?",
    // German
    "Spiel;Optionen;Geschäft;Erfolge;Ausfahrt;Vibration;Einstellungen;Sprache;Fehler einer Verbindung zum Internet;NO GASOLINE;Stornierung;Einstellungen zurücksetzen;Ja;Nein;Egal, ob Sie alle Einstellungen zurücksetzen?;Sind Sie sicher, dass Sie aufhören wollen?;Pause;Abholen Auszeichnungen;Ergebnisse;Zeit;Münzen;Geschwindigkeit;km/h;Kreise;Wählen;Kaufen;Sie kaufte diesen Kauf;Sie haben nicht genug Geld für diesen Kauf;Sie haben genug Energie;Energie;Haben Sie genug Energie;Ein Textfeld kann nicht leer sein;Behalten;Geben Sie den Text...;Hier können Sie ein Label und legen Sie die Farbe der Farbe des Nummernschildes kaufen;Einreichen;Bericht;Bericht gesendet. Ich danke Ihnen für Ihre Hilfe;Beschreibe das Problem...;Bewertung;Welche Note würdest du geben?;Der neue Name darf nicht mit dem alten übereinstimmen;Sehen Sie sich Anzeigen bis zum Ende an, um belohnt zu werden;Möchten Sie Google Play besuchen und sich über meine anderen Spiele informieren?",
    // Italian
    "Gioco;Opzioni;Negozio;Realizzazioni;Uscita;Vibrazione;Impostazioni;Lingua;Errore durante la connessione a Internet;NO BENZINA;Cancellazione;Ripristina impostazioni;Sì;No;Se si desidera ripristinare tutte le impostazioni?;Sei sicuro di voler uscire?;Pausa;Raccogliere premi;Risultati;Tempo;Monete;Velocità;km/h;Cerchi;Selezionare;Acquista;Hai comprato questo acquisto;Non avete abbastanza soldi per questo acquisto;Hai abbastanza energia;Energia;Avete abbastanza energia;Un campo di testo non può essere vuoto;Conservare;Inserisci il testo...;Qui è possibile acquistare un etichetta e impostare il colore del colore della targa;Invia;Rapporto;Rapporto inviato. Grazie per l'aiuto;Descrivi il problema...;Valutazione;Che voto daresti?;Il nuovo nome non deve corrispondere a quello vecchio;Guarda gli annunci fino alla fine per essere ricompensato;Vuoi visitare Google Play e scoprire i miei altri giochi?",
    // Spanish
    "Juego;Opciones;Tienda;Logros;Salida;Vibración;Ajustes;Idioma;Error al conectar a internet;No hay gasolina;Cancelación;Restablecer ajustes;Sí;No;Si desea restablecer todos los valores?;¿Seguro que quieres salir?;Pausa;Recoger premios;Resultados;Tiempo;Monedas;Velocidad;km/h;Círculos;Seleccionar;Comprar;Usted compró esta compra;Usted no tiene suficiente dinero para esta compra;Usted tiene suficiente energía;Energía;¿Tiene suficiente energía?;Un campo de texto no puede estar vacía;Conservar;Introduzca el texto...;Aquí se puede comprar una etiqueta y establecer el color del color de la placa de matrícula;Enviar;Reporte;Reporte enviado. Gracias por la ayuda;Describe el problema...;Clasificación;¿Qué nota le darías?;El nuevo nombre no debe coincidir con el antiguo;Mire los anuncios hasta el final para obtener recompensas;¿Quieres visitar Google Play y conocer mis otros juegos?",
};

// The eleven goals stand in one order in all seven strings: item 0 is the speed, item 1 the race
// time, items 2 to 4 the finished races, 5 to 7 the revivals and 8 to 10 the checkpoints. Item 6
// is thus the ten revivals in each language. The numbers are part of the wording, so a changed
// goal needs an edit in every string. Keep the comma after each literal: without it the compiler
// joins two neighbouring languages into one string, moves the later ones down by one and leaves
// the last entry null, all without an error.
const std::array<const char*, kTranslatedLanguages> achievements = {
    // Russian
    "Набери скорость 90 км/ч;Заверши гонку за 300 секунд;Заверши заезд 5 раз;Заверши заезд 10 раз;Заверши заезд 30 раз;Возродись 5 раз;Возродись 10 раз;Возродись 30 раз;Пройди 300 контрольных точек;Пройди 500 контрольных точек;Пройди 900 контрольных точек",
    // Chinese
    "錶盤90公里/小時的速度;完成300秒的比賽;完成比賽5次;完成比賽10次;完成比賽30次;復活5次;復活10次;復活30次;完全控制點300;完全控制點500;完全控制點900",
    // Japanese
    "毎時90キロのスピードダイヤル;300秒間、レースを完走;完全なレース5回;完全なレースの10倍;完全なレース30回;5回を復活させます;10回を復活させます;30回を復活させます;完全なコントロールポイント300;完全なコントロールポイント500;完全なコントロールポイント900",
    // French
    "Dial vitesse de 90 kmh;Terminer la course pendant 300 secondes;Course complète 5 fois;Course complète 10 fois;Course complète 30 fois;Revive 5 fois;Revive 10 fois;Revive 30 fois;Points de contrôle complets 300;Points de contrôle complets 500;Points de contrôle complets 900",
    // German
    "Dial Geschwindigkeit von 90 km/h;Beenden Sie das Rennen für 300 Sekunden;Komplette Rennen 5mal;Komplette Rennen 10 Mal;Komplette Rennen 30 Mal;Revive 5 mal;Revive 10 mal;Revive 30 mal;Vollständige Kontrolle Punkte 300;Vollständige Kontrolle Punkte 500;Vollständige Kontrolle Punkte 900",
    // Italian
    "Dial velocità di 90 chilometri all'ora;Finire la gara per 300 secondi;Corsa Complete 5 volte;Completa gara 10 volte;Completa gara 30 volte;Revive 5 volte;Revive 10 volte;Revive 30 volte;Punti di controllo completi 300;Punti di controllo completi 500;Punti di controllo completi 900",
    // Spanish
    "Dial velocidad de 90 kmh;Terminar la carrera durante 300 segundos;carrera completa 5 veces;Carrera completa 10 veces;Carrera completa 30 veces;Revive 5 veces;Revive 10 veces;Revive 30 veces;300 puntos de control completos;500 puntos de control completos;900 puntos de control completos",
};

}  // namespace kart::language_tables
