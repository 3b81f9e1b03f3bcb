"""The falling piece told from what has settled, on any screenshot that reads the well's cells:
shot.cells() gives {(column, row): code}, 0 empty, 1..7 a kind, anything else another code."""

from game_design import KIND_COLOURS


def changed_cells(shot, stack):
    """Cells whose colour is not what the settled stack shows: the falling piece."""
    return {pos: code for pos, code in shot.cells().items() if code != stack.get(pos, 0)}


def falling_piece(shot, stack):
    """(kind, cells) when the changes against the stack are four cells of one kind, else None."""
    changes = changed_cells(shot, stack)
    kinds = set(changes.values())
    if len(changes) != 4 or len(kinds) != 1 or not kinds <= set(KIND_COLOURS):
        return None
    return kinds.pop(), frozenset(changes)


def offset_from(cells, placement):
    """(dx, dy) when the cells are the placement moved by it, else None."""
    first, moved = min(placement), min(cells)
    dx, dy = moved[0] - first[0], moved[1] - first[1]
    return (dx, dy) if {(x + dx, y + dy) for x, y in placement} == set(cells) else None


def settled(shot):
    return {pos: code for pos, code in shot.cells().items() if code}


def show_changes(stack):
    """Tells what differs from the stack in a shot: (column, row): code."""
    return lambda shot: "cells " + ", ".join(
        f"{pos}: {code}" for pos, code in sorted(changed_cells(shot, stack).items()))
