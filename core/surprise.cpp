// The events of the surprise cells.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/board.h"
#include "core/engine.h"
#include "core/journal.h"

namespace kap {

namespace {

// Opening text of each surprise message. The drawn amount is appended to it, and some messages get
// a closing sentence after the amount.
constexpr const char* kInheritance =
    "Вам повезло!!! Хотя как знать... Скончался Ваш дальний родственник и завещал Вам кучу "
    "денег. Сумма всех Ваших денег увеличилась на ";
constexpr const char* kStockRise =
    "Вот и Вам тоже улыбнулась Удача! На бирже курс акций одной из Ваших компаний сильно "
    "подскочил вверх. Вы получили прибыль ";
constexpr const char* kDeal =
    "Недавно Вами была заключена очень выгодная сделка. Так вот, она принесла Вам прибыль в "
    "размере \r";
constexpr const char* kTaxFine =
    "Очередная выездная налоговая проверка обнаружила в одной из Ваших фирм факт сокрытия "
    "дохода. На Вас был наложен штраф в размере ";
constexpr const char* kCharity =
    "Очень похвально с Вашей стороны! Вы пожертвовали детскому дому на благотворительные цели ";
constexpr const char* kPapers =
    "Господи, свершилось!!! Нашлись Ваши потерянные деловые бумаги! Вы щедро, не кривя душой, "
    "одарили нашедших суммой ";
constexpr const char* kStockFall =
    "На фондовой бирже акции одной из Ваших компаний сильно упали в цене. Очень жаль, но Вы "
    "понесли серьёзные потери в размере ";
constexpr const char* kCase =
    "Вам неслыхано повезло!!! Идя на работу, Вы чисто случайно нашли чей-то кейс. А в нем... а "
    "в нем Вы нашли еще и ";
constexpr const char* kDacha =
    "Очень печально! Сгорела Ваша загородная дача. Однако, по страховке Вы получили больше, чем "
    "потратились на ее строительство. Размер страховой суммы составил ";
constexpr const char* kTaxBack =
    "Вам была возвращена сумма излишне уплаченного авансом налога на прибыль в размере ";
constexpr const char* kGuards =
    "В связи со своевременной уплатой налогов в бюджет, государство Вам выделило ОХРАНУ для "
    "защиты от МАФИИ. Используйте ее при попадании на сектор МАФИЯ, чтобы сохранить Ваши "
    "деньги! Дополнительно Вы получаете 50,000";
constexpr const char* kCourt =
    "По решению суда Ваш соперник был признан виновным в махинациях с акциями одной из Ваших "
    "фирм и был вынужден выплатить компенсацию за нанесенный Вам ущерб в размере ";
constexpr const char* kRace =
    "У Вас появилось немного свободного от работы времени. Свое свободное время Вы решили "
    "потратить с пользой для себя, посетив заведение, где проводятся тараканьи бега. Делайте "
    "свою ставку и выигрывайте!!!";

// An amount as the messages write it: plain digits, a loss without its sign.
std::string Amount(Money amount) {
  // llabs drops the sign, so a loss of -30000 reads as "30000".
  return std::to_string(std::llabs(amount));
}

}  // namespace

// Draws one surprise event for player, writing its amount into SurpriseAmount and its text into
// the store under "SurpriseText". It then runs the LuckyBox module and, for the race event, the
// RaceTrack module, and leaves the amount of the event in EventAmount.
void Engine::DrawSurprise(int player) {
  Randomness& draws = services_.draws;
  GameStore& store = Store();
  // Key in the store that holds this player's strongbox content.
  const char* strongbox = player == 1 ? "Saf1" : "Saf2";
  std::string message;
  int kind = 0;
  // Repeats the draw until an event applies: the firm-profit event needs owned firms, and the
  // strongbox gift needs room below 250000.
  for (bool drawn = false; !drawn;) {
    // Reseeds before each draw. The clock-seeded source takes a new clock seed here, while a
    // SeededRandomness ignores it and stays reproducible.
    draws.Reseed();
    // 26 kinds: 0 to 11 each have their own event, 12 to 16 give guards, 17 and 18 give firm
    // profit, 19 and 20 a strongbox gift, 21 and 22 a court award, and 23 to 25 the race.
    kind = draws.Uniform(0, 25);
    drawn = true;
    // A reference to the state field: each branch writes the amount straight into SurpriseAmount.
    // The race branch leaves the field as it was before.
    Money& amount = state_.SurpriseAmount;
    if (kind == 0) {
      // A draw of 7 gives 70000.
      amount = 10000 * draws.Uniform(1, 10);
      message = kInheritance + Amount(amount);
    } else if (kind == 1) {
      amount = 10000 * draws.Uniform(5, 9);
      message = kStockRise + Amount(amount);
    } else if (kind == 2) {
      amount = 10000 * draws.Uniform(4, 7);
      message = kDeal + Amount(amount) + "\r" + "Можно только позавидовать!!!";
    } else if (kind == 3) {
      // Losses are stored as negative amounts, here -10000 to -50000.
      amount = -10000 * draws.Uniform(1, 5);
      message = kTaxFine + Amount(amount);
    } else if (kind == 4) {
      amount = -10000 * draws.Uniform(1, 6);
      message = kCharity + Amount(amount) + ". От имени детей - " +
                "СПАСИБО Вам за их счастливое детство!";
    } else if (kind == 5) {
      amount = -10000 * draws.Uniform(2, 5);
      message = kPapers + Amount(amount);
    } else if (kind == 6) {
      amount = 10000 * draws.Uniform(10, 14);
      message = kStockRise + Amount(amount);
    } else if (kind == 7) {
      // Gives a loss of -50000 to -99000 in steps of 1000.
      amount = -1000 * draws.Uniform(50, 99);
      message = kStockFall + Amount(amount);
    } else if (kind == 8) {
      amount = 1000 * draws.Uniform(15, 74);
      message = kCase + Amount(amount) + "!" + "\r" + "Главное - не деньги, главное - кейс!" +
                " Теперь у Вас есть свой собственный чемоданчик!";
    } else if (kind == 9) {
      amount = 1000 * draws.Uniform(50, 149);
      message = kDacha + Amount(amount);
    } else if (kind == 10) {
      // The strongbox is emptied, but the stolen sum is only reported; the amount of the event is
      // just the cost of the new strongbox.
      const Money stolen = store.ReadInt(strongbox);
      store.WriteInt(strongbox, 0);
      draws.Reseed();
      const Money cost = 1000 * draws.Uniform(25, 59);
      message = "Сплошная неудача!!! Ваш сейф со всеми деньгами в размере " +
                std::to_string(stolen) + " был украден. К тому же Вам пришлось потратиться на " +
                "приобретение нового сейфа за " + std::to_string(cost);
      amount = -cost;
    } else if (kind == 11) {
      amount = 1000 * draws.Uniform(100, 149);
      message = kTaxBack + Amount(amount);
    } else if (kind <= 16) {
      amount = 50000;
      message = kGuards;
      // Besides the fixed 50000, the player gains one guard.
      state_.Guards[player] += 1;
    } else if (kind <= 18) {
      std::int64_t owned = 0;
      for (int cell = 1; cell <= kCellCount; ++cell) {
        // Sums the nominal price of every cell whose owner, as read from its CellState, is this
        // player.
        if (Owner(state_.CellState[cell]) == player) owned += NominalPrice(cell);
      }
      if (owned == 0) {
        drawn = false;  // nothing to profit from: draw another event
        continue;
      }
      // The profit is half of that total, worked out by DivRoundHalfEven and passed through
      // WrapMoney.
      amount = WrapMoney(DivRoundHalfEven(owned, 2));
      message =
          "Благоприятная финансовая ситуация! Ваши фирмы принесли Вам прибыль в размере 50% "
          "своих первоначальных стоимостей. Стоимость Ваших фирм: \r" +
          std::to_string(owned) + "\rПолученная прибыль: \r" + std::to_string(amount);
    } else if (kind <= 20) {
      const Money content = store.ReadInt(strongbox);
      if (content >= 250000) {
        drawn = false;  // the strongbox is full: draw another event
        continue;
      }
      // Tops the strongbox up by at most 30000 and never past 250000. With 240000 inside, the gift
      // is 10000; with 100000 inside, it is 30000.
      amount = std::min<Money>(250000 - content, 30000);
      store.WriteInt(strongbox, content + amount);
      message = "Кто-то перепутал Ваш СЕЙФ со своим и положил в него " + std::to_string(amount) +
                "\r\rСейчас в Вашем СЕЙФЕ: " + std::to_string(content + amount) + "\r\r" +
                "Дополнительно на такую же сумму пополняется Ваш личный счет.\r" +
                "Примите наши поздравления!!!";
    } else if (kind <= 22) {
      // Gives 30000 to 100000.
      amount = 30000 + 1000 * draws.Uniform(0, 70);
      message = kCourt + Amount(amount);
      // The opponent pays the award straight away and gets a journal entry. The player's gain
      // travels through the amount.
      AddMoney(Opponent(player), -std::int64_t{amount}, -std::int64_t{amount});
      Note(Opponent(player), "по решению суда " + JournalChange(-std::int64_t{amount}));
    } else {
      message = kRace;
    }
  }

  // The text is stored before LuckyBox runs.
  store.WriteText("SurpriseText", message);
  CallModule(ModuleId::LuckyBox, kNoOwner);
  if (kind >= 23) {
    // The race module leaves its result in "Win". That value becomes the event amount and is then
    // cleared to 0, so a later race does not find an old result.
    CallModule(ModuleId::RaceTrack, kNoOwner);
    state_.EventAmount = store.ReadInt("Win");
    store.WriteInt("Win", 0);
  } else {
    state_.EventAmount = state_.SurpriseAmount;
  }
}

}  // namespace kap
