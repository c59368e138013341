"""The output tests' support as one name, for a test written before it was split by topic: new
tests import the topic modules themselves (runs, pictures, xserver, panes, tones)."""

from panes import *  # noqa: F401,F403
from pictures import *  # noqa: F401,F403
from runs import *  # noqa: F401,F403
from tones import *  # noqa: F401,F403
from xserver import *  # noqa: F401,F403
