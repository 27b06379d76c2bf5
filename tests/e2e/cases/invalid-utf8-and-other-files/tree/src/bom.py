# bom
