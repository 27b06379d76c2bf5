# A notebook cut short is made here, so that no scan of this repository
# meets it.
printf '{"cells": [{"cell_type": "code", "source": ["x = 1  # noqa\\n"]}\n' > broken.ipynb
