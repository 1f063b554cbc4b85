import re, hueloom
doc = hueloom.VariationFilterAsset.__doc__
examples = re.findall(r"'([^']*[{][^']*)'", doc)
rules = hueloom.VariationFilterAsset()
for text in examples + ['Logo colour']:
    rules.filterText = text
    print(rules.filterText == text)
print('operators from tightest: not' in doc)
