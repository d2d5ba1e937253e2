#!/usr/bin/env python3
"""Writes tests/scenarios/full_game.kap: a whole game between two people.

Player 1 collects the odd groups and player 2 the even ones. Each round
player 1 throws, player 2 throws, and each buys the firm he stopped on; the
dice are chosen so that tokens stop on their own free firms where they can,
and otherwise on a harmless cell. Once all thirty firms are sold the final
phase runs: branches, shops, a monopoly sale and a single sale, loans taken,
partly and fully repaid, a transfer and bought time; then the countdown ends
the game. Run it again after changing the rules it relies on and review the
expectations at the end of the script by hand.
"""
import sys

GROUPS = {1: (2, 3, 4), 2: (6, 7, 8), 3: (11, 12, 13), 4: (15, 16, 17), 5: (19, 20, 21),
          6: (24, 25, 26), 7: (28, 29, 30), 8: (32, 33, 34), 9: (36, 37, 38), 10: (40, 41, 42)}
GROUP_OF = {c: g for g, cells in GROUPS.items() for c in cells}
HARMLESS = {1, 9, 14, 18, 22, 31}  # start, banks, mafia, strongbox
owner = {}
pos = {1: 1, 2: 1}
out = []


def mine(player, cell):
    return cell in GROUP_OF and GROUP_OF[cell] % 2 == (1 if player == 1 else 0)


def choose(player, want):
    here = pos[player]
    cells = [((here - 1 + s) % 42) + 1 for s in range(1, 7)]
    for step, cell in enumerate(cells, 1):
        if want(cell):
            return step, cell
    for step, cell in enumerate(cells, 1):
        if cell in HARMLESS or (cell in GROUP_OF and owner.get(cell) == player):
            return step, cell
    for step, cell in enumerate(cells, 1):
        if cell in GROUP_OF:
            return step, cell
    raise SystemExit("no safe step from %d" % here)


def throw(player, want):
    step, cell = choose(player, want)
    out.append("dice %d %d" % (player, step))
    out.append("click %d throw" % player)
    pos[player] = cell
    return cell


out.append("# A whole game between two people, written by tools/make_full_game.py.")
out.append("new names \"Алиса\" \"Борис\"")
out.append("seed 20261212")
out.append("# Rich enough to buy their groups.")
out.append("set Cash[1] 1500000")
out.append("set Cash[2] 1500000")
rounds = 0
while len(owner) < 30:
    rounds += 1
    landed = {}
    for p in (1, 2):
        landed[p] = throw(p, lambda c, p=p: mine(p, c) and c not in owner)
    for p in (1, 2):
        c = landed[p]
        if mine(p, c) and c not in owner:
            out.append("click %d buy" % p)
            owner[c] = p
        else:
            # Nothing to buy here: the turn goes on with a throw later.
            out.append("# player %d passes on cell %d" % (p, c))
    if rounds > 200:
        raise SystemExit("the game does not end")
out.append("expect FirmsBought 30")
out.append("expect FinalPhase 1")
out.append("expect sound sound/voice5.wav")


def walk_to(player, targets):
    for _ in range(20):
        if pos[player] in targets:
            return
        throw(player, lambda c: c in targets)
    raise SystemExit("cannot reach %s" % targets)


out.append("# Branches, then shops, on player 1's group 5 and player 2's group 6.")
walk_to(1, {19})
out.append("click 1 branch")
out.append("expect CellState[19] 3")
walk_to(2, {24})
out.append("click 2 branch")
out.append("expect CellState[24] 4")
out.append("click 1 shop")
out.append("expect CellState[19] 5")
out.append("click 2 shop")
out.append("expect ShopCount[24] 1")
out.append("# Player 1 takes a loan at 16 percent, repays part of it, then the rest.")
out.append("draws 0")
out.append("answer loandesk Otkaz=0 kred=200000")
out.append("click 1 loan")
out.append("expect LoanActive[1] 1")
out.append("expect LoanDebt[1] 32000")
out.append("answer loandesk vozvr=50000 ostatok1=182000 PartCred=1")
out.append("click 1 repay")
out.append("expect LoanAmount[1] 150000")
out.append("expect LoanActive[1] 1")
out.append("answer loandesk vozvr=0 ostatok1=182000 PartCred=0")
out.append("click 1 repay")
out.append("expect LoanActive[1] 0")
out.append("# Player 2 takes a loan and keeps it to the final count.")
out.append("draws 4")
out.append("answer loandesk Otkaz=0 kred=100000")
out.append("click 2 loan")
# Player 1's loan set off the computer's loan plan (the rule asks only for
# level 2), so player 2's drawn 20 percent is held below player 1's 16: 16.
out.append("expect LoanRate[2] 16")
out.append("expect LoanDebt[2] 16000")
out.append("# A transfer, and ten more minutes bought by player 2.")
out.append("answer payover MoneyToCompetitor=25000")
out.append("click 1 transfer")
out.append("click 2 time")
out.append("expect FinalMinutes 68")
out.append("# Player 1 sells his monopoly of group 1; player 2 buys SNICKERS and sells it again.")
walk_to(1, {2, 3, 4})
out.append("click 1 sellmono")
out.append("expect GroupMonopoly[1] 0")
out.append("expect FirmsBought 30")
for c in GROUPS[1]:
    owner.pop(c, None)
walk_to(2, {2})
out.append("click 2 buy")
out.append("expect CellState[2] 2")
out.append("expect FirmsBought 31")
throw(1, lambda c: False)
out.append("set StandGroup[2] 1")
out.append("click 2 sell")
out.append("expect CellState[2] 0")
out.append("expect FirmsBought 30")
out.append("# The countdown runs out.")
out.append("wait 4300000")
out.append("expect label winner.visible 1")
out.append("expect LoanActive[2] 0")
# The whole run's signature: review by hand when the rules change.
out.append("expect WinnerName Борис")
out.append("expect WinnerCapital 1164000")
out.append("expect Cash[2] 0")
out.append("expect Capital[1] 1060500")
out.append("expect record 7 Борис 1164000")
out.append("expect label clock 01:11:58")

path = sys.argv[1] if len(sys.argv) > 1 else "tests/scenarios/full_game.kap"
with open(path, "w", encoding="utf-8") as f:
    f.write("\n".join(out) + "\n")
print("wrote %s (%d lines, %d rounds)" % (path, len(out), rounds))
